#include <gtest/gtest.h>

#include "platform/overlay_dock.h"
#include "support/recording_ui.h"

namespace {

using platform::Window;
using testing_support::RecordingUi;

TEST(DockOverlay, KeepsRightEdgesTogetherAndTop118Below) {
    RecordingUi ui;
    ui.frames[Window::MainWindow] = QRect(100, 50, 1010, 730);
    ui.frames[Window::OverlayWindow] = QRect(0, 0, 315, 120);
    platform::dockOverlay(ui);
    EXPECT_EQ(ui.frames[Window::OverlayWindow], QRect(795, 168, 315, 120));

    // A narrower overlay (after a scan) keeps its right edge on the main window's.
    ui.frames[Window::OverlayWindow].setWidth(300);
    platform::dockOverlay(ui);
    EXPECT_EQ(ui.frames[Window::OverlayWindow], QRect(810, 168, 300, 120));
}

}  // namespace
