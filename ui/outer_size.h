#pragma once

#include <QSize>

class QWidget;

namespace ui {

// Gives a top-level window a fixed outer size (frame and title bar included),
// with a client area of at least `minimumClient` (see clientSizeFor): under a
// thick frame the window grows instead of cutting its controls. The frame is
// only known once the window manager has decorated the window, so call it again
// after the window is shown; without a window manager the frame is empty and
// the client area gets the whole size.
void fixOuterSize(QWidget* window, QSize outer, QSize minimumClient = {0, 0});

}  // namespace ui
