#pragma once

class QWidget;

namespace ui {

// Keeps a window that cannot grow in its normal state. It is asked to grow anyway:
// Qt's own title bar on a Wayland compositor offers maximise, and a compositor's
// shortcut may ask for full screen. The window goes back to normal at once. On
// Wayland it first takes the size the compositor gives, since a compositor ends a
// client that answers a maximised state with another size (weston does), and its
// fixed size again once it is back. Owned by the window; call once.
void keepNormalState(QWidget* window);

}  // namespace ui
