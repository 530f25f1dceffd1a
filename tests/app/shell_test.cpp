#include <gtest/gtest.h>

#include "app/hex_text.h"
#include "app/shell.h"
#include "platform/gbk.h"
#include "support/recording_ui.h"

namespace {

using platform::Control;
using platform::Window;
using testing_support::RecordingUi;

struct HexCase {
    const char* hex;
    std::string bytes;
};

class DecodeHexText : public ::testing::TestWithParam<HexCase> {};

TEST_P(DecodeHexText, Decodes) {
    EXPECT_EQ(app::decodeHexText(GetParam().hex), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeHexText,
    ::testing::Values(HexCase{"414243", "ABC"}, HexCase{"616263", "abc"},
                      HexCase{"4a4B", "JK"},       // either case
                      HexCase{"41424", "AB\x04"},  // a digit left over is a byte
                      HexCase{"41004243", "A"},    // ends at the first zero byte
                      HexCase{"", ""}, HexCase{"B5C7C2BC", "\xB5\xC7\xC2\xBC"}));

TEST(Caption, DecodesToTheProgramName) {
    EXPECT_EQ(platform::fromGbk(app::decodeHexText(app::kCaptionHex)),
              QStringLiteral("Morvath辅助登陆器(Vanzo)"));
}

TEST(InitMainWindow, RunsTheStepsInOrder) {
    RecordingUi ui;
    ui.frames[Window::MainWindow] = QRect(7, 20, 1010, 730);
    // The overlay layer, docked on the main window: it moves with it.
    ui.frames[Window::OverlayWindow] = QRect(7 + 695, 20 + 118, 315, 120);
    QStringList steps;
    app::ShellHooks hooks;
    hooks.openOverlay = [&] { steps << "overlay"; };
    hooks.registerHotKey = [&] {
        steps << "hotkey";
        return true;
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

// Without the global key the panel's caption tells the user, once, where F3
// still works; with it the designed caption stays.
TEST(InitMainWindow, CaptionSaysWhereF3WorksWhenNoGlobalKeyWasGranted) {
    for (const bool granted : {true, false}) {
        RecordingUi ui;
        ui.texts[Control::AimingPanel] = QStringLiteral("辅助瞄准参数 请按F3自动定位");
        app::ShellHooks hooks;
        int registrations = 0;
        hooks.registerHotKey = [&] {
            ++registrations;
            return granted;
        };
        int serverNumber = 0;
        app::initMainWindow(ui, hooks, serverNumber);
        EXPECT_EQ(registrations, 1);
        EXPECT_EQ(
            ui.text(Control::AimingPanel),
            granted ? QStringLiteral("辅助瞄准参数 请按F3自动定位")
                    : QStringLiteral("辅助瞄准参数 F3全局热键不可用,请在本程序窗口内按F3自动定位"))
            << granted;
        EXPECT_EQ(ui.log.filter("AimingPanel").size(), granted ? 0 : 1) << granted;
    }
}

TEST(ToggleOverlay, ShowsThenHides) {
    RecordingUi ui;
    app::toggleOverlay(ui);
    EXPECT_TRUE(ui.isVisible(Window::OverlayWindow));
    app::toggleOverlay(ui);
    EXPECT_FALSE(ui.isVisible(Window::OverlayWindow));
}

}  // namespace
