// The How-to-use window: the notes' runs, their formats, and SetRunFormat.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include "howto.h"

using namespace tocsmith;

namespace {

// One stretch of the notes with a single format: the face, the point size, bold, italic, the text,
// and the number of line breaks that follow it.
struct Run {
  const char* Face;
  int Size;
  bool Bold;
  bool Italic;
  QString Text;
  int LineBreaks;
};

// The notes in display order, compared word for word, spelling included, so any change to the
// notes' wording has to be made here as well; two LineBreaks leave an empty paragraph after the
// run.
const QList<Run> ExpectedRuns = {
    {"Arial", 11, true, false, "To use this application effectively, you need to know few things:", 1},
    {"Arial", 10, false, true, "  If the RFC has a TOC then it is better to use that.", 1},
    {"Arial", 10, false, true, "  This application works best with RFC's from https://www.rfc-editor.org/rfc/", 2},
    {"Arial", 10, false, false,
     "  Copy the table to the box and remove any spaces infront of each topic. It is better to remove numbering "
     "too - let's say you have a topic like this:",
     2},
    {"Tahoma", 8, false, false, "  I. A Summary of the IMP Software", 2},
    {"Arial", 10, false, false, "So, remove the spaces and numbering:", 2},
    {"Tahoma", 8, false, false, "A Summary of the IMP Software", 2},
    {"Arial", 10, false, false,
     "  Sometimes you may have some topics in your TOC that are written differently to the topic written in the "
     "RFC, in this case it is better to remove them, but most of the time you can just replace them.",
     2},
    {"Arial", 10, false, false, "  Spaces between the lines doesn't count, so there can be as many as you want.", 2},
    {"Arial", 10, false, true, "  If there is no TOC in your RFC, you can check the \"No TOC in RFC\" box.", 1},
    {"Arial", 10, false, false,
     "  This way the program will try to find topics and make a TOC. If the document isn't very big you could "
     "manualy make the TOC - write it at the beggining of the RFC and paste it into the box.",
     1},
};

// The format of the character at position in the document.
QTextCharFormat FormatAt(QTextDocument* document, int position) {
  QTextCursor cursor(document);
  // QTextCursor::charFormat reports the character before the cursor, so the cursor is placed one
  // past position; FormatAt(document, 0) therefore reads the first character.
  cursor.setPosition(position + 1);
  return cursor.charFormat();
}

}  // namespace

class TestHowto : public QObject {
  Q_OBJECT

 private slots:
  void notesHoldTheRunsInOrder();
  void everyRunHasItsFormat();
  void caretAtStartAndReadOnly();
  void setRunFormat_data();
  void setRunFormat();
};

void TestHowto::notesHoldTheRunsInOrder() {
  TForm2 form;
  QCOMPARE(form.windowTitle(), QString("How to use"));
  // The window and its text box are expected at these exact sizes.
  QCOMPARE(form.size(), QSize(585, 348));
  QCOMPARE(form.RichEdit1->geometry(), QRect(8, 8, 569, 332));

  QString expected;
  // Each run adds its text plus LineBreaks newlines; the first run, for example, adds "To use ...
  // things:\n".
  for (const Run& run : ExpectedRuns) expected += run.Text + QString("\n").repeated(run.LineBreaks);
  // Each CR LF became one paragraph break; nothing else is in the box.
  QCOMPARE(form.RichEdit1->toPlainText(), expected);
  // Each newline is a break between blocks, so there are one more blocks than newlines; the
  // trailing break after the last run leaves an empty final block.
  QCOMPARE(form.RichEdit1->document()->blockCount(), expected.count('\n') + 1);
}

void TestHowto::everyRunHasItsFormat() {
  TForm2 form;
  QTextDocument* document = form.RichEdit1->document();
  int position = 0;
  for (int index = 0; index < ExpectedRuns.size(); ++index) {
    const Run& run = ExpectedRuns[index];
    // Samples the first, middle and last character of each run; a 10-character run, for example,
    // is checked at offsets 0, 5 and 9.
    for (int offset : {0, int(run.Text.size()) / 2, int(run.Text.size()) - 1}) {
      const QTextCharFormat format = FormatAt(document, position + offset);
      const QString where = QString("run %1, offset %2").arg(index + 1).arg(offset);
      // Exactly one family and no fallbacks.
      QVERIFY2(format.fontFamilies().toStringList() == QStringList{run.Face}, qPrintable(where));
      QVERIFY2(qFuzzyCompare(format.fontPointSize(), qreal(run.Size)), qPrintable(where));
      // Bold counts only when the weight is exactly QFont::Bold.
      QVERIFY2((format.fontWeight() == QFont::Bold) == run.Bold, qPrintable(where));
      QVERIFY2(format.fontItalic() == run.Italic, qPrintable(where));
      QVERIFY2(!format.fontUnderline() && !format.fontStrikeOut(), qPrintable(where));
      // Black set as a colour of its own, not left to the palette.
      QVERIFY2(format.hasProperty(QTextFormat::ForegroundBrush), qPrintable(where));
      QVERIFY2(format.foreground().color() == QColor(0, 0, 0), qPrintable(where));
    }
    position += int(run.Text.size()) + run.LineBreaks;
  }
}

void TestHowto::caretAtStartAndReadOnly() {
  TForm2 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The caret is at the start, so the notes are read from the beginning.
  QCOMPARE(form.RichEdit1->textCursor().position(), 0);
  const QString notes = form.RichEdit1->toPlainText();
  form.RichEdit1->setFocus();
  QTest::keyClicks(form.RichEdit1, "typed");
  QTest::keyClick(form.RichEdit1, Qt::Key_Delete);
  // Typed text, Delete and Return all leave the text unchanged, so the box is read-only.
  QTest::keyClick(form.RichEdit1, Qt::Key_Return);
  QCOMPARE(form.RichEdit1->toPlainText(), notes);
  // The notes survive hiding and showing the window again.
  form.close();
  QVERIFY(!form.isVisible());
  form.show();
  QCOMPARE(form.RichEdit1->toPlainText(), notes);
}

void TestHowto::setRunFormat_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("style");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<QString>("face");
  QTest::addColumn<QString>("expectedFace");

  // The rows expect SetRunFormat to keep at most 31 characters of a face name: a 40-character name
  // becomes 31 characters, and a name of exactly 31 is kept whole.
  QTest::newRow("all effects, long face cut") << 14
                                              << int(FontStyle::Bold | FontStyle::Italic | FontStyle::Underline |
                                                     FontStyle::StrikeOut)
                                              << QColor(200, 0, 0) << QString("F").repeated(40)
                                              << QString("F").repeated(31);
  // Style 0 turns every effect off.
  QTest::newRow("no effects, 31 characters kept") << 9 << 0 << QColor(0, 0, 0) << QString("G").repeated(31)
                                                  << QString("G").repeated(31);
  QTest::newRow("underline only") << 10 << int(FontStyle::Underline) << QColor(0, 0, 255) << "Arial" << "Arial";
}

void TestHowto::setRunFormat() {
  QFETCH(int, size);
  QFETCH(int, style);
  QFETCH(QColor, colour);
  QFETCH(QString, face);
  QFETCH(QString, expectedFace);

  TForm2 form;
  // The caret goes to the end, so the inserted sample does not touch the notes' own runs.
  form.RichEdit1->moveCursor(QTextCursor::End);
  // Every effect is switched on first, so the row shows which go off again.
  form.SetRunFormat(20, FontStyle::Bold | FontStyle::Italic | FontStyle::Underline | FontStyle::StrikeOut,
                    QColor(1, 2, 3), "Previous");
  // Rebuilds the flags from the row's int.
  const FontStyles styles = FontStyles::fromInt(style);
  // This second call has to replace everything set by the first, clearing each effect the row
  // leaves off.
  form.SetRunFormat(size, styles, colour, face);
  QTextCursor caret = form.RichEdit1->textCursor();
  // The inserted text takes the caret's current format, which is where SetRunFormat's result
  // shows.
  caret.insertText("sample");
  form.RichEdit1->setTextCursor(caret);

  // Position minus one, plus the one FormatAt adds, reads the last character of "sample".
  const QTextCharFormat format = FormatAt(form.RichEdit1->document(), caret.position() - 1);
  QCOMPARE(format.fontPointSize(), qreal(size));
  QCOMPARE(format.fontWeight() == QFont::Bold, styles.testFlag(FontStyle::Bold));
  QCOMPARE(format.fontItalic(), styles.testFlag(FontStyle::Italic));
  QCOMPARE(format.fontUnderline(), styles.testFlag(FontStyle::Underline));
  QCOMPARE(format.fontStrikeOut(), styles.testFlag(FontStyle::StrikeOut));
  QCOMPARE(format.foreground().color(), colour);
  QCOMPARE(format.fontFamilies().toStringList(), QStringList{expectedFace});
}

QTEST_MAIN(TestHowto)
#include "tst_howto.moc"
