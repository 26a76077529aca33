#include "about.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

#include "classic/document.h"
#include "window_look.h"

namespace tocsmith {

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  setObjectName("Form3");
  setWindowTitle("About");
  SetWindowLook(*this, Qt::Dialog);
  setWindowIcon(ProgramIcon());
  setFixedSize(217, 75);
  setAttribute(Qt::WA_QuitOnClose, false);
  setCursor(Qt::ArrowCursor);

  Label1 = new QLabel("Tocsmith v1.00 - RFC text to HTML", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(8, 6, 201, 17);

  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->setGeometry(8, 27, 201, 42);
  Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image2->setPixmap(QPixmap(":/images/banner.bmp"));
  // Move events are wanted without a button held.
  Image2->setMouseTracking(true);
  Image2->installEventFilter(this);
}

void TForm3::Image2Click() {
  QDesktopServices::openUrl(
      QUrl(QString::fromUtf8(ProjectWebAddress.data(), static_cast<qsizetype>(ProjectWebAddress.size()))));
}

void TForm3::Image2MouseMove() { setCursor(Qt::PointingHandCursor); }

// The arrow is set explicitly; the window keeps it until the next move over
// the banner.
void TForm3::Image2MouseLeave() { setCursor(Qt::ArrowCursor); }

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image2) {
    switch (event->type()) {
      case QEvent::MouseMove:
        Image2MouseMove();
        break;
      case QEvent::Leave:
        Image2MouseLeave();
        break;
      case QEvent::MouseButtonRelease:
        // A click is a left press and release over the banner.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            Image2->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          Image2Click();
        }
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tocsmith
