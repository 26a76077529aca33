/*
 * Builds the How-to-use window, a fixed-size dialog holding a read-only rich text box that
 * FormCreate fills once, from the constructor, with the usage notes. The notes come from a static
 * table of runs. For each run, SetRunFormat merges a character format (size, style flags, black
 * colour, face) into the box's current format. The run's text and its paragraph breaks are then
 * inserted at the caret. The caret starts at the end of the document and is put back at the start
 * afterwards, so the window opens at the top of the notes.
 */
#include "howto.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "window_look.h"

namespace tocsmith {

TForm2* Form2 = nullptr;

namespace {

// Both faces used in NoteRuns are shorter than this, so the cut in SetRunFormat leaves them
// unchanged.
constexpr int MaxFaceLength = 31;

// One stretch of the notes in a single format: point size, style flags, face name, the text, and
// how many paragraph breaks follow it.
struct NoteRun {
  int Size;
  FontStyles Style;
  const char* Face;
  const char* Text;
  // A value of 2 leaves an empty paragraph after the run as a gap; a value of 1 just ends the
  // run's paragraph.
  int LineBreaks;
};

// Runs are inserted in table order; an empty brace for Style means every effect is off.
const NoteRun NoteRuns[] = {
    {11, FontStyle::Bold, "Arial", "To use this application effectively, you need to know few things:", 1},
    {10, FontStyle::Italic, "Arial", "  If the RFC has a TOC then it is better to use that.", 1},
    {10, FontStyle::Italic, "Arial",
     "  This application works best with RFC's from https://www.rfc-editor.org/rfc/", 2},
    {10, {}, "Arial",
     "  Copy the table to the box and remove any spaces infront of each topic. It is better to remove "
     "numbering too - let's say you have a topic like this:",
     2},
    {8, {}, "Tahoma", "  I. A Summary of the IMP Software", 2},
    {10, {}, "Arial", "So, remove the spaces and numbering:", 2},
    {8, {}, "Tahoma", "A Summary of the IMP Software", 2},
    {10, {}, "Arial",
     "  Sometimes you may have some topics in your TOC that are written differently to the topic written "
     "in the RFC, in this case it is better to remove them, but most of the time you can just replace them.",
     2},
    {10, {}, "Arial", "  Spaces between the lines doesn't count, so there can be as many as you want.", 2},
    {10, FontStyle::Italic, "Arial", "  If there is no TOC in your RFC, you can check the \"No TOC in RFC\" box.",
     1},
    {10, {}, "Arial",
     "  This way the program will try to find topics and make a TOC. If the document isn't very big you could "
     "manualy make the TOC - write it at the beggining of the RFC and paste it into the box.",
     1},
};

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName("Form2");
  setWindowTitle("How to use");
  SetWindowLook(*this, Qt::Dialog);
  setWindowIcon(ProgramIcon());
  setFixedSize(585, 348);
  // Closing this window must never end the program.
  setAttribute(Qt::WA_QuitOnClose, false);

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName("RichEdit1");
  RichEdit1->setGeometry(8, 8, 569, 332);
  RichEdit1->setReadOnly(true);
  RichEdit1->setAcceptRichText(false);
  RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RichEdit1->setFont(WindowFont());
  FormCreate();
}

void TForm2::SetRunFormat(int size, FontStyles style, const QColor& colour, const QString& face) {
  QTextCharFormat format;
  format.setFontPointSize(size);
  // Every property of the format is set here, including weight and italic when off, so merging
  // fully replaces the previous run's look and no bold or italic carries into the next run.
  format.setFontWeight(style.testFlag(FontStyle::Bold) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(style.testFlag(FontStyle::Italic));
  format.setFontUnderline(style.testFlag(FontStyle::Underline));
  format.setFontStrikeOut(style.testFlag(FontStyle::StrikeOut));
  format.setForeground(colour);
  format.setFontFamilies({face.left(MaxFaceLength)});
  RichEdit1->mergeCurrentCharFormat(format);
}

void TForm2::FormCreate() {
  // Insertion starts at the end so each run follows the one before it.
  RichEdit1->moveCursor(QTextCursor::End);
  for (const NoteRun& run : NoteRuns) {
    SetRunFormat(run.Size, run.Style, QColor(0, 0, 0), QString::fromUtf8(run.Face));
    // The caret is a copy; writing it back after the insert leaves the box's caret after the new
    // text, where the next SetRunFormat applies.
    QTextCursor caret = RichEdit1->textCursor();
    // A CR LF pair in inserted text becomes one paragraph break.
    caret.insertText(QString::fromUtf8(run.Text) + QString("\r\n").repeated(run.LineBreaks));
    RichEdit1->setTextCursor(caret);
  }
  RichEdit1->moveCursor(QTextCursor::Start);
}

}  // namespace tocsmith
