#pragma once

#include <QSize>

namespace ui {

// The client area of a window that should be `outer` pixels from frame edge to
// frame edge, given the frame the window manager draws around it (`frame`: the
// outer size less the client size, both edges together). The client keeps at
// least `minimumClient`, the room its controls need: a frame too thick for the
// outer size makes the window larger rather than cutting its controls. Without
// any frame (none drawn, as on a bare X server, or none known to the program, as
// where the compositor decorates a Wayland window itself) the client area is
// `minimumClient`, the room the controls need: the outer size is meant with a
// title bar, and the rest would be an empty band. A negative frame, which no
// window manager draws, counts as none. With no minimum, the client takes the
// outer size less the frame.
QSize clientSizeFor(QSize outer, QSize frame, QSize minimumClient);

}  // namespace ui
