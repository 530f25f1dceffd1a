#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the overlay sits on the main window. It lies over the game's minimap,
// which is part of the game view, so it is placed from the view's own place: it
// covers the same rows of the view on every desktop, whatever the title bar the
// window manager (or Qt's own decoration) draws. Under a 30-pixel title bar that
// is 118 pixels below the main window's outer top. The overlay is a layer of the
// main window, so this place moves, minimises and restores with it; only a change
// of the overlay's size or of the main window's client area places it anew.
namespace ui {

// 118 pixels below the outer top under a title bar of 30, with the game view at
// client row 90: the overlay's top lies 2 rows above the view's top.
inline constexpr int kOverlayDockDrop = 118;
inline constexpr int kStandardTitleBar = 30;
inline constexpr int kDesignGameViewTop = 90;
inline constexpr int kOverlayAboveGameView =
    kDesignGameViewTop - (kOverlayDockDrop - kStandardTitleBar);

// The overlay's top-left corner in the main window's client area of `clientSize`,
// `gameView` being the game view's place in it. The right edges of the overlay
// and of the client area meet (a layer cannot reach into a right border).
inline QPoint dockedOverlayPos(const QRect& gameView, QSize clientSize, QSize overlaySize) {
    return {clientSize.width() - overlaySize.width(), gameView.top() - kOverlayAboveGameView};
}

}  // namespace ui
