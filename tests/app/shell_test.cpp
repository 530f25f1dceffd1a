#include <gtest/gtest.h>

#include <optional>

#include "app/display_platform.h"
#include "app/shell.h"
#include "support/recording_ui.h"

namespace {

using testing_support::RecordingUi;
using ui::Control;
using ui::Window;

// The caption character by character, so that a slip in the source's text shows.
TEST(Caption, IsTheProgramName) {
    const char16_t expected[] = u"Morvath\u8F85\u52A9\u767B\u9646\u5668(Vanzo)";
    EXPECT_EQ(QString::fromUtf8(app::kMainWindowCaption), QString::fromUtf16(expected));
}

TEST(InitMainWindow, RunsTheStepsInOrder) {
    RecordingUi ui;
    ui.frames[Window::MainWindow] = QRect(7, 20, 1010, 730);
    // The overlay layer, docked on the main window: it moves with it.
    ui.frames[Window::OverlayWindow] = QRect(7 + 695, 20 + 118, 315, 120);
    ui.texts[Control::AimingPanel] = QStringLiteral("辅助瞄准参数 请按F3自动定位");
    QStringList steps;
    app::ShellHooks hooks;
    hooks.openOverlay = [&] { steps << "overlay"; };
    hooks.registerHotKey = [&] {
        steps << "hotkey";
        return app::ScanKeyReach::Global;
    };
    int serverNumber = 0;

    app::initMainWindow(ui, hooks, serverNumber);

    EXPECT_EQ(ui.captions[Window::MainWindow], QStringLiteral("Morvath辅助登陆器(Vanzo)"));
    EXPECT_EQ(ui.frames[Window::MainWindow].topLeft(), QPoint(7, 5));
    EXPECT_EQ(ui.indexes[Control::ServerGroupList], 4);
    EXPECT_EQ(steps, (QStringList{"overlay", "hotkey"}));
    EXPECT_EQ(serverNumber, 30);
    EXPECT_EQ(ui.frames[Window::OverlayWindow].topLeft(), QPoint(7 + 1010 - 315, 5 + 118));
    // Caption first, then the move, then the list.
    ASSERT_GE(ui.log.size(), 3);
    EXPECT_TRUE(ui.log[0].startsWith("caption MainWindow="));
    EXPECT_EQ(ui.log[1], "top MainWindow=5");
    EXPECT_EQ(ui.log.indexOf("index ServerGroupList=4"), ui.log.size() - 1);
}

// Without the global key, or with one that counts only for X windows (XWayland),
// the panel's caption tells the user, once, where the scan key works; with a real
// global F3 the designed caption stays, and another key is named in its place.
TEST(InitMainWindow, CaptionSaysWhereTheScanKeyWorks) {
    const struct {
        app::ScanKeyReach reach;
        const char* key;
        const char* caption;
    } rows[] = {
        {app::ScanKeyReach::Global, "F3", "辅助瞄准参数 请按F3自动定位"},
        {app::ScanKeyReach::XWindowsOnly, "F3",
         "辅助瞄准参数 F3只在本程序等X11窗口活动时有效，请在本程序窗口内按F3自动定位"},
        {app::ScanKeyReach::InProgram, "F3",
         "辅助瞄准参数 F3全局热键不可用，请在本程序窗口内按F3自动定位"},
        {app::ScanKeyReach::Global, "Ctrl+F5", "辅助瞄准参数 请按Ctrl+F5自动定位"},
        {app::ScanKeyReach::XWindowsOnly, "F6",
         "辅助瞄准参数 F6只在本程序等X11窗口活动时有效，请在本程序窗口内按F6自动定位"},
        {app::ScanKeyReach::InProgram, "Alt+K",
         "辅助瞄准参数 Alt+K全局热键不可用，请在本程序窗口内按Alt+K自动定位"},
    };
    for (const auto& row : rows) {
        const bool designed = QByteArray(row.caption) == "辅助瞄准参数 请按F3自动定位";
        RecordingUi ui;
        ui.texts[Control::AimingPanel] = QStringLiteral("辅助瞄准参数 请按F3自动定位");
        app::ShellHooks hooks;
        hooks.scanKeyName = QString::fromUtf8(row.key);
        int registrations = 0;
        hooks.registerHotKey = [&] {
            ++registrations;
            return row.reach;
        };
        int serverNumber = 0;
        app::initMainWindow(ui, hooks, serverNumber);
        EXPECT_EQ(registrations, 1);
        EXPECT_EQ(ui.text(Control::AimingPanel), QString::fromUtf8(row.caption)) << row.caption;
        EXPECT_EQ(ui.log.filter("AimingPanel").size(), designed ? 0 : 1) << row.caption;
    }
}

// In a Wayland session the program asks for Qt's native Wayland platform, with X
// as the fallback, unless the user chose a platform; F3 grabbed on X counts for X
// windows only when that X server is XWayland.
TEST(DisplayPlatform, PrefersNativeWaylandInAWaylandSession) {
    const struct {
        const char* qpa;
        const char* wayland;
        std::optional<QByteArray> chosen;
    } rows[] = {
        {"", "wayland-0", QByteArray("wayland;xcb")},
        {"", "", std::nullopt},              // an X session
        {"", "  ", std::nullopt},            // blank counts as unset
        {"xcb", "wayland-0", std::nullopt},  // the user's choice stands
        {"wayland", "wayland-0", std::nullopt},
        {"offscreen", "", std::nullopt},
    };
    for (const auto& row : rows) {
        const app::DisplayEnvironment env{QString::fromUtf8(row.qpa),
                                          QString::fromUtf8(row.wayland)};
        EXPECT_EQ(app::preferredPlatform(env), row.chosen) << row.qpa << "|" << row.wayland;
    }
}

TEST(DisplayPlatform, XWaylandIsAnXServerInAWaylandSession) {
    const app::DisplayEnvironment wayland{QString(), QStringLiteral("wayland-0")};
    const app::DisplayEnvironment x{QString(), QString()};
    EXPECT_TRUE(app::runsOnXWayland(QStringLiteral("xcb"), wayland));
    EXPECT_FALSE(app::runsOnXWayland(QStringLiteral("xcb"), x));
    EXPECT_FALSE(app::runsOnXWayland(QStringLiteral("wayland"), wayland));
    EXPECT_FALSE(app::runsOnXWayland(QStringLiteral("offscreen"), wayland));
}

TEST(ToggleOverlay, ShowsThenHides) {
    RecordingUi ui;
    app::toggleOverlay(ui);
    EXPECT_TRUE(ui.isVisible(Window::OverlayWindow));
    app::toggleOverlay(ui);
    EXPECT_FALSE(ui.isVisible(Window::OverlayWindow));
}

}  // namespace
