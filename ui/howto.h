#pragma once

#include <QColor>
#include <QDialog>
#include <QFlags>
#include <QString>

class QTextEdit;

namespace tocsmith {

// The effects a run of the usage notes can have.
enum class FontStyle { Bold = 0x1, Italic = 0x2, Underline = 0x4, StrikeOut = 0x8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// The How-to-use window: the usage notes in a read-only rich text box, built
// once at creation. Closing it only hides it. UI thread only.
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate, which fills the notes.
  explicit TForm2(QWidget* parent = nullptr);

  // Sets the format the next text inserted at the caret of RichEdit1 takes:
  // size in points, each style effect on or off, the colour as an explicit
  // colour, the face cut to 31 characters.
  void SetRunFormat(int size, FontStyles style, const QColor& colour, const QString& face);

  QTextEdit* RichEdit1 = nullptr;

 private:
  void FormCreate();
};

// The How-to-use window, created by CreateForms.
extern TForm2* Form2;

}  // namespace tocsmith
