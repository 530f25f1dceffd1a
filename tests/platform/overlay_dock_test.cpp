#include <gtest/gtest.h>

#include "platform/overlay_dock.h"

namespace {

struct DockCase {
    const char* name;
    QMargins frame;
    QSize client;
    QSize overlay;
    QPoint expected;
};

// The screen place stays 118 below the outer top, whatever the frame; the right
// edge stays on the client area's right edge, also when the overlay narrows.
TEST(DockedOverlayPos, TopFollowsTheOuterTopAndRightEdgesMeet) {
    const DockCase cases[] = {
        {"no frame", QMargins(), QSize(1010, 730), QSize(315, 120), QPoint(695, 118)},
        {"narrowed", QMargins(), QSize(1010, 730), QSize(300, 120), QPoint(710, 118)},
        {"title bar", QMargins(1, 24, 1, 1), QSize(1008, 705), QSize(315, 120),
         QPoint(693, 94)},
        {"thick frame", QMargins(5, 29, 5, 5), QSize(1005, 700), QSize(315, 120),
         QPoint(690, 89)},
    };
    for (const DockCase& c : cases) {
        EXPECT_EQ(platform::dockedOverlayPos(c.frame, c.client, c.overlay), c.expected) << c.name;
    }
}

}  // namespace
