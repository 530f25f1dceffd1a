/*
 * Places the overlay from both windows' frames, read first: a main top of 100 puts its top at 218.
 */
#include "platform/overlay_dock.h"

namespace platform {

void dockOverlay(Ui& ui) {
    const QRect main = ui.frame(Window::MainWindow);
    const QRect overlay = ui.frame(Window::OverlayWindow);
    ui.setTop(Window::OverlayWindow, main.top() + kOverlayDockDrop);
    ui.setLeft(Window::OverlayWindow, dockedOverlayLeft(main, overlay.width()));
}

}  // namespace platform
