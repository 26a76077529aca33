// The About window: the banner, its click and the window's pointer.
#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QUrl>
#include <QtTest>

#include "about.h"
#include "classic/document.h"

using namespace tocsmith;

namespace {

// Takes the place of the system browser.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Every URL passed to Open, in the order received.
  QList<QUrl> Opened;

 public slots:
  // QDesktopServices invokes this by its name, "Open", through the meta-object system, so it has
  // to stay a slot with this name and a QUrl argument.
  void Open(const QUrl& url) { Opened << url; }
};

}  // namespace

class TestAbout : public QObject {
  Q_OBJECT

 private slots:
  void windowAndBanner();
  void pointerFollowsTheBanner();
  void clickOpensTheWebSite();
};

void TestAbout::windowAndBanner() {
  TForm3 form;
  QCOMPARE(form.windowTitle(), QString("About"));
  // The About window is expected to keep a fixed 217 x 75 size and to offer no maximize button.
  QCOMPARE(form.size(), QSize(217, 75));
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form.Image2->geometry(), QRect(8, 27, 201, 42));
  const QPixmap banner = form.Image2->pixmap();
  // The 198 x 38 banner sits unscaled at the top left of a 201 x 42 label.
  QCOMPARE(banner.size(), QSize(198, 38));
  QCOMPARE(form.Image2->alignment(), Qt::AlignLeft | Qt::AlignTop);
  QVERIFY(!form.Image2->hasScaledContents());
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

void TestAbout::pointerFollowsTheBanner() {
  TForm3 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);

  // QTRY_COMPARE keeps processing events until the window's pointer shape has been updated.
  QTest::mouseMove(&form, form.Image2->geometry().center());
  QTRY_COMPARE(form.cursor().shape(), Qt::PointingHandCursor);
  // The banner has no pointer of its own; it shows the window's.
  QVERIFY(!form.Image2->testAttribute(Qt::WA_SetCursor));

  // (4, 4) lies outside the banner's rectangle, which starts at (8, 27), so the arrow returns.
  QTest::mouseMove(&form, QPoint(4, 4));
  QTRY_COMPARE(form.cursor().shape(), Qt::ArrowCursor);

  // Moving back in near the banner's corner brings the hand back, so the change follows each entry
  // and not only the first one.
  QTest::mouseMove(&form, form.Image2->geometry().topLeft() + QPoint(3, 3));
  QTRY_COMPARE(form.cursor().shape(), Qt::PointingHandCursor);
}

void TestAbout::clickOpensTheWebSite() {
  UrlRecorder browser;
  // Handlers are set before the form exists, so no click can reach the system browser; they are
  // removed again before the checks.
  QDesktopServices::setUrlHandler("https", &browser, "Open");
  QDesktopServices::setUrlHandler("http", &browser, "Open");
  TForm3 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  QTest::mouseClick(form.Image2, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(form.Image2, Qt::LeftButton, {}, QPoint(100, 10));
  // A click on Label1 opens nothing: the expected list holds only the two banner clicks.
  QTest::mouseClick(form.Label1, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("http");

  const QUrl site(QString::fromUtf8(ProjectWebAddress.data(), qsizetype(ProjectWebAddress.size())));
  QCOMPARE(browser.Opened, (QList<QUrl>{site, site}));
  // The window stays open after the clicks.
  QVERIFY(form.isVisible());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
