#include "window_look.h"

#include <QFont>
#include <QPalette>

namespace tocsmith {

void SetWindowLook(QWidget& window, Qt::WindowType type) {
  window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  window.setFont(WindowFont());
  window.setBackgroundRole(QPalette::Button);
  window.setAutoFillBackground(true);
}

QFont WindowFont() {
  QFont font;
  // Where Tahoma is missing, a narrow face keeps the captions inside their
  // controls, which are sized for Tahoma.
  font.setFamilies({"Tahoma", "DejaVu Sans Condensed", "Liberation Sans"});
  font.setPixelSize(11);
  return font;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addFile(QString(":/icons/tocsmith-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace tocsmith
