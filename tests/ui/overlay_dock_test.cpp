#include <gtest/gtest.h>

#include <QRect>

#include "ui/overlay_dock.h"

namespace {

// The main window as it is built: a client area of 1005 x 700 under any frame,
// the game view at client (0, 90), 1005 x 610.
constexpr QSize kClient(1005, 700);
constexpr QRect kGameView(0, 90, 1005, 610);
constexpr QSize kOverlay(315, 120);

struct DockCase {
    const char* name;
    QMargins frame;     // drawn around the client area
    int belowOuterTop;  // the overlay's top below the main window's outer top
};

// The overlay lies over the same rows of the game view (from 2 rows above its
// top) under every title bar; under the 30-pixel one that is 118 below the
// outer top, the place it has always had there. Its right edge stays on the
// client area's right edge.
TEST(DockedOverlayPos, CoversTheSameViewRowsUnderEveryTitleBar) {
    const DockCase cases[] = {
        {"30-pixel title bar", QMargins(2, 30, 3, 0), 118},
        {"30-pixel title bar and borders", QMargins(4, 30, 4, 4), 118},
        {"no frame (bare X server, compositor's own decoration)", QMargins(), 88},
        {"thin title bar", QMargins(1, 24, 1, 1), 112},
        {"thick title bar (mutter, KWin under XWayland)", QMargins(0, 37, 0, 0), 125},
        {"thick frame (xfwm4)", QMargins(5, 29, 5, 5), 117},
        {"large title font", QMargins(1, 52, 1, 1), 140},
    };
    for (const DockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint pos = ui::dockedOverlayPos(kGameView, kClient, kOverlay);

        EXPECT_EQ(c.frame.top() + pos.y(), c.belowOuterTop);
        // Rows of the view it covers: the same on every desktop, the minimap's
        // place at the view's top right included.
        EXPECT_EQ(pos.y() - kGameView.top(), -2);
        EXPECT_EQ(pos.y() + kOverlay.height() - 1 - kGameView.top(), 117);
        EXPECT_EQ(pos.x() + kOverlay.width(), kClient.width());
        EXPECT_GE(pos.x(), kGameView.left());
    }
}

// A narrowed overlay keeps its right edge; only its left edge moves.
TEST(DockedOverlayPos, NarrowedOverlayKeepsItsRightEdge) {
    for (const int width : {315, 303, 100, 1}) {
        const QPoint pos = ui::dockedOverlayPos(kGameView, QSize(1010, 730), QSize(width, 120));
        EXPECT_EQ(pos, QPoint(1010 - width, 88)) << width;
    }
}

// The place follows the view: a view further down takes the overlay with it.
TEST(DockedOverlayPos, FollowsTheGameView) {
    const QPoint pos = ui::dockedOverlayPos(QRect(0, 130, 1005, 610), QSize(1005, 740), kOverlay);
    EXPECT_EQ(pos, QPoint(1005 - 315, 128));
}

}  // namespace
