#pragma once

#include <QFont>
#include <QIcon>
#include <QWidget>

namespace tocsmith {

// Gives a window of the program its common look: the "Tahoma" font at 11
// pixels, the button-face background, and a fixed frame with system menu,
// minimise and close but no maximise. UI thread only.
void SetWindowLook(QWidget& window, Qt::WindowType type = Qt::Window);

// The program's window font: "Tahoma", 11 pixels high.
QFont WindowFont();

// The program's icon, with its 16, 24, 32 and 48 pixel images.
QIcon ProgramIcon();

}  // namespace tocsmith
