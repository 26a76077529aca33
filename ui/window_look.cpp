#include "window_look.h"

#include <QFont>
#include <QPalette>

namespace tocsmith {

void SetWindowLook(QWidget& window, Qt::WindowType type) {
  window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QFont font("Tahoma");
  font.setPixelSize(11);
  window.setFont(font);
  window.setBackgroundRole(QPalette::Button);
  window.setAutoFillBackground(true);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addFile(QString(":/icons/tocsmith-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace tocsmith
