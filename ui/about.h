#pragma once

#include <QDialog>

class QLabel;

namespace tocsmith {

// The About window: a credit line and the banner, whose click opens the
// project's web site. Shown modal; closing it only hides it. UI thread only.
class TForm3 : public QDialog {
  Q_OBJECT

 public:
  // Builds the window with the arrow as its pointer.
  explicit TForm3(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Image2 = nullptr;

 public slots:
  // Asks the system to open the project's web site; the window stays open.
  void Image2Click();
  // Makes the window's pointer the hand.
  void Image2MouseMove();
  // Makes the window's pointer the arrow.
  void Image2MouseLeave();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The About window, created by CreateForms.
extern TForm3* Form3;

}  // namespace tocsmith
