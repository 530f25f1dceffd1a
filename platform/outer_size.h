#pragma once

#include <QSize>

class QWidget;

namespace platform {

// Gives a top-level window a fixed outer size (frame and title bar included).
// The frame is only known once the window manager has decorated the window, so
// call it again after the window is shown; without a window manager the frame is
// empty and the client area gets the whole size.
void fixOuterSize(QWidget* window, QSize outer);

}  // namespace platform
