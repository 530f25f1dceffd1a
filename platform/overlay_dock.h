#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

// Where the overlay sits on the main window: 118 pixels below the main window's
// outer top, right edges together. The overlay is a layer of the main window, so
// this place moves, minimises and restores with it; only a change of the
// overlay's size or of the window manager's frame places it anew.
namespace platform {

// 118 pixels below the main window's outer top.
inline constexpr int kOverlayDockDrop = 118;

// The overlay's top-left corner in the main window's client area. `frame` is the
// main window's frame (title bar and borders) around a client area of
// `clientSize`. A layer cannot reach into the frame, so with a right border the
// right edges meet at the client area's right edge instead.
inline QPoint dockedOverlayPos(const QMargins& frame, QSize clientSize, QSize overlaySize) {
    return {clientSize.width() - overlaySize.width(), kOverlayDockDrop - frame.top()};
}

}  // namespace platform
