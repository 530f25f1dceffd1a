#pragma once

#include <QSize>

namespace platform {

// The client area of a window that should be `outer` pixels from frame edge to
// frame edge, given the frame the window manager draws around it (`frame`: the
// outer size less the client size, both edges together). The client keeps at
// least `minimumClient`, the room its controls need: a frame too thick for the
// outer size makes the window larger rather than cutting its controls. A
// negative frame, which no window manager draws, counts as none.
QSize clientSizeFor(QSize outer, QSize frame, QSize minimumClient);

}  // namespace platform
