#pragma once

#include <QRect>

#include "platform/ui.h"

// Where the overlay sits on the main window. The shell keeps it there when the main
// window moves; the minimap scan captures that place and re-docks after narrowing.
namespace platform {

// 118 pixels below the main window's top.
inline constexpr int kOverlayDockDrop = 118;

// The left edge that puts an overlay of `overlayWidth` with its right edge on the
// main window's right edge.
inline int dockedOverlayLeft(const QRect& mainFrame, int overlayWidth) {
    return mainFrame.left() + mainFrame.width() - overlayWidth;
}

// Moves the overlay to its docked place: 118 pixels below the main window's top,
// right edges equal.
void dockOverlay(Ui& ui);

}  // namespace platform
