#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "locator/markers.h"
#include "locator/minimap_scan.h"
#include "locator/pixel_image.h"
#include "locator/scan_pass.h"
#include "support/recording_ui.h"

namespace {

using platform::Control;
using platform::Window;
using scan_testing::PixelImage;
using testing_support::RecordingUi;

constexpr std::int32_t kDark = locator::kDarkGrey;
constexpr std::int32_t kLight = locator::kLightGrey;
constexpr std::int32_t kBlue = locator::kBlue;
constexpr std::int32_t kRed = locator::kRed;

QImage toImage(const PixelImage& c, double ratio = 1.0) {
    QImage image(reinterpret_cast<const uchar*>(c.pixels.data()), c.width, c.height, c.width * 4,
                 QImage::Format_RGB32);
    image = image.copy();
    image.setDevicePixelRatio(ratio);
    return image;
}

PixelImage minimap() {
    return scan_testing::minimapScene(0x203040);
}

// Hands out whatever image the test puts in `next` and remembers each rectangle.
// A scan that never finds the frame would capture forever; past 100 captures the
// capture asks it to stop, so a broken scan fails instead of hanging.
struct SceneCapture : platform::ScreenCapture {
    explicit SceneCapture(bool& stop) : stop(stop) {}
    bool& stop;
    QImage next;
    std::vector<QRect> grabs;  // left, top, right, bottom as x1, y1, x2, y2
    QImage grab(int left, int top, int right, int bottom) override {
        grabs.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
        if (grabs.size() > 100) {
            ADD_FAILURE() << "the scan does not end";
            stop = true;
        }
        return next;
    }
};

// Main window at (100, 50), 1010 x 730; the overlay docked and narrowed by an
// earlier scan to 300 pixels; position mode; a target marked before.
struct ScanFixture : testing::Test {
    RecordingUi ui;
    solver::AimState aim;
    bool busy = false;
    bool stop = false;
    SceneCapture capture{stop};

    ScanFixture() {
        ui.frames[Window::MainWindow] = QRect(100, 50, 1010, 730);
        ui.frames[Window::OverlayWindow] = QRect(810, 168, 300, 120);
        ui.visible[Window::OverlayWindow] = true;
        ui.checked[Control::单选框2] = true;
        ui.texts[Control::风力框] = QStringLiteral("0");
        ui.pictureNames[locator::selfMarker()] = QStringLiteral("self");
        ui.pictureNames[locator::targetMarker()] = QStringLiteral("target");
        ui.pictureNames[locator::edgeMarker()] = QStringLiteral("edge");
        aim.enemyX = 30;
        aim.enemyY = 40;
    }

    void f3() { locator::onF3(ui, aim, busy, capture, stop); }

    // The log with each run of result-label writes folded into one "results".
    QStringList writes() const {
        QStringList out;
        for (const QString& line : ui.log) {
            if (line.startsWith(QStringLiteral("text 标签"))) {
                if (out.isEmpty() || out.back() != QStringLiteral("results")) {
                    out << QStringLiteral("results");
                }
            } else {
                out << line;
            }
        }
        return out;
    }
};

TEST_F(ScanFixture, FrameFoundAtOnce) {
    capture.next = toImage(minimap());
    f3();

    // One capture of where docking puts a 315-wide overlay, one pump.
    ASSERT_EQ(capture.grabs.size(), 1u);
    EXPECT_EQ(capture.grabs[0], QRect(QPoint(795, 168), QPoint(1110, 288)));
    EXPECT_EQ(ui.pumps, 1);

    const QStringList expected = {
        "text 框距=正在获取...",
        "visible OverlayWindow=0",
        "width OverlayWindow=315",
        "pump",
        "text 框距=框距:69",
        // player: image (151, 51) less the first dark column 12
        "clear",
        "draw self@133,45",
        "draw target@24,34",
        "results",
        "focus 超文本浏览框1",
        // target: image (261, 91)
        "clear",
        "draw target@243,85",
        "draw self@133,45",
        "results",
        "focus 超文本浏览框1",
        "width OverlayWindow=303",
        "top OverlayWindow=168",
        "left OverlayWindow=807",
        "visible OverlayWindow=1",
        "focus 超文本浏览框1",
    };
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(aim.boxWidth, 69);
    EXPECT_EQ(aim.selfX, 139);
    EXPECT_EQ(aim.selfY, 51);
    EXPECT_EQ(aim.enemyX, 249);
    EXPECT_EQ(aim.enemyY, 91);
    EXPECT_EQ(aim.distance, 110);
    EXPECT_FALSE(busy);
}

// What a scan leaves behind for scenes that lack parts of the minimap.
struct OutcomeCase {
    std::string name;
    std::function<QImage()> scene;
    int boxWidth;
    QPoint self;
    QPoint enemy;
    int overlayWidth;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class ScanOutcomeTest : public ScanFixture, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ScanOutcomeTest, MarksAndOverlay) {
    const OutcomeCase& c = GetParam();
    capture.next = c.scene();
    f3();
    EXPECT_EQ(aim.boxWidth, c.boxWidth);
    EXPECT_EQ(QPoint(aim.selfX, aim.selfY), c.self);
    EXPECT_EQ(QPoint(aim.enemyX, aim.enemyY), c.enemy);
    const QRect overlay = ui.frames[Window::OverlayWindow];
    EXPECT_EQ(overlay.width(), c.overlayWidth);
    EXPECT_EQ(overlay.left(), 100 + 1010 - c.overlayWidth);
    EXPECT_EQ(overlay.top(), 50 + 118);
    EXPECT_TRUE(ui.visible[Window::OverlayWindow]);
}

INSTANTIATE_TEST_SUITE_P(Scan, ScanOutcomeTest,
                         testing::Values(
                             // The overlay's pixels are logical: a capture at twice the resolution
                             // finds the same places.
                             OutcomeCase{"DevicePixelRatioTwo",
                                         [] { return toImage(minimap().scaled(2), 2.0); },
                                         69,
                                         {139, 51},
                                         {249, 91},
                                         303},
                             // No dark grey: nothing is shifted and the overlay stays 315 wide.
                             OutcomeCase{"NoDarkColumn",
                                         [] {
                                             PixelImage c = minimap();
                                             c.vline(12, 0, 120, 0x203040);
                                             c.vline(302, 0, 120, 0x203040);
                                             return toImage(c);
                                         },
                                         69,
                                         {151, 51},
                                         {261, 91},
                                         315},
                             // Dots never found leave both marks at (0 - firstDarkX, 0).
                             OutcomeCase{"NoDots",
                                         [] {
                                             PixelImage c = minimap();
                                             c.rect(150, 50, 3, 3, 0x203040);
                                             c.rect(260, 90, 3, 3, 0x203040);
                                             return toImage(c);
                                         },
                                         69,
                                         {-12, 0},
                                         {-12, 0},
                                         303}),
                         [](const auto& info) { return info.param.name; });

// Passes go on until the frame shows: a failed capture, then a scene with only a
// dark triple and a blue dot, then the whole minimap. The bookkeeping carries
// over, the first blue dot stands, and F3 or a moved main window in between
// change nothing about the running scan.
TEST_F(ScanFixture, SeveralPasses) {
    PixelImage partial(315, 120);
    partial.vline(12, 0, 3, kDark);
    partial.rect(50, 60, 2, 2, kBlue);
    const std::vector<QImage> scenes = {QImage(), toImage(partial), toImage(minimap())};

    std::vector<int> widthsSeen;
    capture.next = scenes[0];
    ui.onPump = [&] {
        EXPECT_TRUE(busy);
        widthsSeen.push_back(aim.boxWidth);
        EXPECT_EQ(ui.text(Control::框距), QStringLiteral("正在获取..."));
        const int logSize = int(ui.log.size());
        f3();  // delivered by the pump: ignored
        EXPECT_EQ(int(ui.log.size()), logSize);
        if (widthsSeen.size() == 1) {
            ui.setLeft(Window::MainWindow, 140);  // the user drags the main window
        }
        if (widthsSeen.size() < scenes.size()) {
            capture.next = scenes[widthsSeen.size()];
        }
    };
    f3();

    EXPECT_EQ(widthsSeen, (std::vector<int>{0, 0, 69}));
    ASSERT_EQ(capture.grabs.size(), 3u);
    for (const QRect& r : capture.grabs) {
        EXPECT_EQ(r, QRect(QPoint(795, 168), QPoint(1110, 288)));
    }
    EXPECT_EQ(aim.boxWidth, 69);
    EXPECT_EQ(QPoint(aim.selfX, aim.selfY), QPoint(51 - 12, 61));
    EXPECT_EQ(QPoint(aim.enemyX, aim.enemyY), QPoint(261 - 12, 91));
    // Docked to where the main window is now.
    EXPECT_EQ(ui.frames[Window::OverlayWindow].left(), 140 + 1010 - 303);
    EXPECT_FALSE(busy);
}

// A scan ends by itself only when the frame shows; closing the program stops it
// after the pass that is running.
TEST_F(ScanFixture, StopRequestedEndsTheScan) {
    capture.next = QImage();
    int pumps = 0;
    ui.onPump = [&] {
        if (++pumps == 3) {
            stop = true;
        }
    };
    const solver::AimState before = aim;
    f3();
    EXPECT_EQ(capture.grabs.size(), 3u);
    EXPECT_FALSE(busy);
    EXPECT_EQ(ui.log.back(), QStringLiteral("pump"));
    EXPECT_FALSE(ui.visible[Window::OverlayWindow]);
    EXPECT_EQ(aim.selfX, before.selfX);
    EXPECT_EQ(aim.enemyX, before.enemyX);
}

// A new scan starts from zero: a blue dot of the first scan does not win over the
// dot of the second, and the overlay is captured at full width again.
TEST_F(ScanFixture, NextScanStartsAfresh) {
    PixelImage first = minimap();
    first.rect(20, 20, 2, 2, kBlue);
    capture.next = toImage(first);
    f3();
    EXPECT_EQ(aim.selfX, 21 - 12);
    EXPECT_EQ(ui.frames[Window::OverlayWindow].width(), 303);

    capture.next = toImage(minimap());
    f3();
    EXPECT_EQ(aim.selfX, 151 - 12);
    ASSERT_EQ(capture.grabs.size(), 2u);
    EXPECT_EQ(capture.grabs[1], capture.grabs[0]);
}

// In frame-width mode the two dots mark the frame's edges instead.
TEST_F(ScanFixture, FrameWidthMode) {
    ui.checked[Control::单选框1] = true;
    ui.checked[Control::单选框2] = false;
    capture.next = toImage(minimap());
    f3();

    const QStringList expected = {
        "text 框距=正在获取...",
        "visible OverlayWindow=0",
        "width OverlayWindow=315",
        "pump",
        "text 框距=框距:69",
        "clear",
        "draw edge@136,46",
        "draw edge@246,86",
        "text 框距=框宽:110",
        "pause 500",
        "clear",
        "checked 单选框1=0",
        "checked 单选框2=1",
        "focus 超文本浏览框1",
        "width OverlayWindow=303",
        "top OverlayWindow=168",
        "left OverlayWindow=807",
        "visible OverlayWindow=1",
        "focus 超文本浏览框1",
    };
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(aim.boxWidth, 110);
    EXPECT_EQ(aim.boxLeftX, 139);
}

TEST_F(ScanFixture, F3WhileBusyDoesNothing) {
    busy = true;
    capture.next = toImage(minimap());
    f3();
    EXPECT_TRUE(capture.grabs.empty());
    EXPECT_TRUE(ui.log.isEmpty());
    EXPECT_TRUE(busy);
}

}  // namespace
