#include <gtest/gtest.h>

#include <map>

#include <QImage>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "locator/markers.h"
#include "locator/marking.h"
#include "locator/minimap_scan.h"
#include "locator/scan_pass.h"
#include "support/fake_waiter.h"
#include "support/pixel_image.h"
#include "support/qstring_print.h"
#include "support/recording_ui.h"
#include "support/result_labels.h"

namespace {

using scan_testing::PixelImage;
using testing_support::kResultLabels;
using testing_support::RecordingUi;
using ui::Control;
using ui::Window;

using namespace scan_testing::colours;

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

using namespace std::chrono_literals;

// Runs on simulated time: a wait moves the clock to its end at once, and what
// takes time in a real scan (a capture, the event pumping) moves it by hand.
struct SimulatedWaiter : testing_support::FakeWaiter {
    SimulatedWaiter() { advances = true; }
};

constexpr std::chrono::nanoseconds kFrame60Hz(16'666'667);

// Hands out whatever image the test puts in `next` and remembers each rectangle.
// A scan that never finds the frame would capture forever; past 100 captures the
// capture asks it to stop, so a broken scan fails instead of hanging.
struct SceneCapture : ui::ViewCapture {
    explicit SceneCapture(bool& stop) : stop(stop) {}
    bool& stop;
    QImage next;
    std::vector<QRect> grabs;
    QImage grab(const QRect& area) override {
        grabs.push_back(area);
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
    locator::ScanFlags flags;
    bool& busy = flags.busy;
    bool stop = false;  // the main window is closing
    SceneCapture capture{stop};
    SimulatedWaiter waiter;

    ScanFixture() {
        ui.frames[Window::MainWindow] = QRect(100, 50, 1010, 730);
        ui.frames[Window::OverlayWindow] = QRect(810, 168, 300, 120);
        ui.visible[Window::OverlayWindow] = true;
        ui.checked[Control::PositionMode] = true;
        ui.texts[Control::WindBox] = QStringLiteral("0");
        ui.pictureNames[locator::playerMarker()] = QStringLiteral("player");
        ui.pictureNames[locator::targetMarker()] = QStringLiteral("target");
        ui.pictureNames[locator::edgeMarker()] = QStringLiteral("edge");
        aim.targetX = 30;
        aim.targetY = 40;
    }

    void f3() { locator::onF3(ui, aim, flags, {capture, waiter, kFrame60Hz}, stop); }

    // The log with each run of result-label writes folded into one "results".
    QStringList writes() const {
        QStringList out;
        for (const QString& line : ui.log) {
            if (RecordingUi::writesResult(line)) {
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

    // One read of where the overlay sits at 315 wide, one pump.
    ASSERT_EQ(capture.grabs.size(), 1u);
    EXPECT_EQ(capture.grabs[0], QRect(795, 168, 315, 120));
    EXPECT_EQ(ui.pumps, 1);

    const QStringList expected = {
        "visible OverlayWindow=0",
        "width OverlayWindow=315",
        "text FrameWidthLabel=框距:69",
        // Both at once: player at image (151, 51) less the first dark column 12,
        // target at image (261, 91); never a ring at the old target.
        "clear",
        "draw player@133,45",
        "draw target@243,85",
        "results",
        "focus GameView",
        "width OverlayWindow=303",
        "visible OverlayWindow=1",
        // The pass's events, handled once the results are out and the overlay is back.
        "pump",
        "focus GameView",
    };
    EXPECT_EQ(writes(), expected);
    // Each of the eight result labels is written once, with its final value.
    std::map<QString, int> perLabel;
    for (const QString& line : ui.log) {
        if (RecordingUi::writesResult(line)) {
            ++perLabel[line.section(u'=', 0, 0)];
        }
    }
    EXPECT_EQ(perLabel.size(), 8u);
    for (const auto& [label, n] : perLabel) {
        EXPECT_EQ(n, 1) << label.toStdString();
    }
    EXPECT_EQ(aim.frameWidth, 69);
    EXPECT_EQ(aim.playerX, 139);
    EXPECT_EQ(aim.playerY, 51);
    EXPECT_EQ(aim.targetX, 249);
    EXPECT_EQ(aim.targetY, 91);
    EXPECT_EQ(aim.distance, 110);
    EXPECT_FALSE(busy);
}

// What a scan leaves behind for scenes that lack parts of the minimap.
struct OutcomeCase {
    std::string name;
    std::function<QImage()> scene;
    int frameWidth;
    QPoint player;
    QPoint target;
    int overlayWidth;
    const char* label;  // the frame width label afterwards
    bool results;       // the eight result labels hold numbers (else they are empty)
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class ScanOutcomeTest : public ScanFixture, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ScanOutcomeTest, MarksAndOverlay) {
    const OutcomeCase& c = GetParam();
    // An earlier aim's results, which no longer hold after this scan.
    for (const Control label : kResultLabels) {
        ui.texts[label] = QStringLiteral("old");
    }
    capture.next = c.scene();
    f3();
    EXPECT_EQ(aim.frameWidth, c.frameWidth);
    EXPECT_EQ(QPoint(aim.playerX, aim.playerY), c.player);
    EXPECT_EQ(QPoint(aim.targetX, aim.targetY), c.target);
    EXPECT_EQ(ui.text(Control::FrameWidthLabel), QString::fromUtf8(c.label));
    for (const Control label : kResultLabels) {
        const QString shown = ui.text(label);
        if (c.results) {
            EXPECT_FALSE(shown.isEmpty() || shown == QStringLiteral("old"))
                << ui::controlName(label).toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << ui::controlName(label).toStdString();
        }
    }
    // One outcome, shown once: each result label and the frame width label written
    // once (a scan that finds the frame at once has nothing to say while it
    // waits), and a ring only at a dot found, never at an earlier round's place.
    std::map<QString, int> writesPer;
    QStringList draws;
    for (const QString& line : ui.log) {
        if (line.startsWith(QStringLiteral("text "))) {
            ++writesPer[line.section(u'=', 0, 0)];
        } else if (line.startsWith(QStringLiteral("draw "))) {
            draws << line;
        }
    }
    for (const Control label : kResultLabels) {
        EXPECT_EQ(writesPer[QStringLiteral("text ") + ui::roleName(label)], 1)
            << ui::controlName(label).toStdString();
    }
    EXPECT_EQ(writesPer[QStringLiteral("text FrameWidthLabel")], 1);
    QStringList rings;
    if (c.player.x() != 0) {
        rings << QStringLiteral("draw player@%1,%2").arg(c.player.x() - 6).arg(c.player.y() - 6);
    }
    if (c.target.x() != 0) {
        rings << QStringLiteral("draw target@%1,%2").arg(c.target.x() - 6).arg(c.target.y() - 6);
    }
    EXPECT_EQ(draws, rings);
    const QRect overlay = ui.frames[Window::OverlayWindow];
    EXPECT_EQ(overlay.width(), c.overlayWidth);
    EXPECT_EQ(overlay.left(), 100 + 1010 - c.overlayWidth);
    EXPECT_EQ(overlay.top(), 50 + 118);
    EXPECT_TRUE(ui.visible[Window::OverlayWindow]);
    EXPECT_FALSE(busy);
}

// The minimap with the blue (player) or the red (target) dot painted over.
QImage withoutDot(bool blue, bool red) {
    PixelImage c = minimap();
    if (blue) {
        c.rect(150, 50, 3, 3, 0x203040);
    }
    if (red) {
        c.rect(260, 90, 3, 3, 0x203040);
    }
    return toImage(c);
}

// The minimap with its frame's left dark line in column `darkX` and the player
// dot's 3 x 3 block at column `blueLeft` (the target stays at 260).
QImage dotLeftOfTheFrame(int darkX, int blueLeft) {
    PixelImage c = minimap();
    c.vline(12, 0, 120, 0x203040);
    c.vline(darkX, 0, 120, kDark);
    c.rect(150, 50, 3, 3, 0x203040);
    c.rect(blueLeft, 50, 3, 3, kBlue);
    return toImage(c);
}

INSTANTIATE_TEST_SUITE_P(Scan, ScanOutcomeTest,
                         testing::Values(
                             // A dot left of the frame's left line keeps the overlay wide
                             // enough for its whole ring (8 columns left of the dot's found
                             // pixel 31); the distance, and so the results, are the same.
                             OutcomeCase{"PlayerLeftOfTheFrame",
                                         [] { return dotLeftOfTheFrame(60, 30); },
                                         69,
                                         {31 - 23, 51},
                                         {261 - 23, 91},
                                         315 - 23,
                                         "框距:69",
                                         true},
                             // Near the area's left edge the overlay keeps its full width.
                             OutcomeCase{"PlayerAtTheLeftEdge",
                                         [] { return dotLeftOfTheFrame(60, 3); },
                                         69,
                                         {4, 51},
                                         {261, 91},
                                         315,
                                         "框距:69",
                                         true},
                             // The overlay's pixels are logical: a capture at twice the resolution
                             // finds the same places.
                             OutcomeCase{"DevicePixelRatioTwo",
                                         [] { return toImage(minimap().scaled(2), 2.0); },
                                         69,
                                         {139, 51},
                                         {249, 91},
                                         303,
                                         "框距:69",
                                         true},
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
                                         315,
                                         "框距:69",
                                         true},
                             // A dot that is not found is not made up at the minimap's edge: the
                             // earlier target (30, 40) is forgotten too, and no results are shown.
                             OutcomeCase{"NoPlayerDot",
                                         [] { return withoutDot(true, false); },
                                         69,
                                         {0, 0},
                                         {249, 91},
                                         303,
                                         "框距:69 未找到我方",
                                         false},
                             OutcomeCase{"NoTargetDot",
                                         [] { return withoutDot(false, true); },
                                         69,
                                         {139, 51},
                                         {0, 0},
                                         303,
                                         "框距:69 未找到敌方",
                                         false},
                             OutcomeCase{"NoDots",
                                         [] { return withoutDot(true, true); },
                                         69,
                                         {0, 0},
                                         {0, 0},
                                         303,
                                         "框距:69 未找到我方和敌方",
                                         false}),
                         [](const auto& info) { return info.param.name; });

// After a scan that missed the target, a right press on it completes the aim:
// results appear and the frame width label drops its note.
TEST_F(ScanFixture, HandMarkCompletesAnAimTheScanLeftHalfDone) {
    capture.next = withoutDot(false, true);
    f3();
    ASSERT_EQ(ui.text(Control::FrameWidthLabel), QStringLiteral("框距:69 未找到敌方"));
    locator::overlayRightClick(aim, ui, 249, 91);
    EXPECT_EQ(ui.text(Control::FrameWidthLabel), QStringLiteral("框距:69"));
    EXPECT_EQ(aim.distance, 110);
    for (const Control label : kResultLabels) {
        EXPECT_FALSE(ui.text(label).isEmpty()) << ui::controlName(label).toStdString();
    }
}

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
        widthsSeen.push_back(aim.frameWidth);
        EXPECT_EQ(ui.text(Control::FrameWidthLabel),
                  aim.frameWidth >= 40 ? QStringLiteral("框距:69") : QStringLiteral("正在获取..."));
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
        EXPECT_EQ(r, QRect(795, 168, 315, 120));
    }
    EXPECT_EQ(aim.frameWidth, 69);
    EXPECT_EQ(QPoint(aim.playerX, aim.playerY), QPoint(51 - 12, 61));
    EXPECT_EQ(QPoint(aim.targetX, aim.targetY), QPoint(261 - 12, 91));
    // The overlay moved with the main window.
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
    EXPECT_EQ(aim.playerX, before.playerX);
    EXPECT_EQ(aim.targetX, before.targetX);
}

// Escape while the frame is not on the screen: the scan stops after the pass,
// puts back the aim and the overlay as they were (narrowed by the earlier scan),
// shows it, says so in the frame width label, and the next F3 is a new scan.
TEST_F(ScanFixture, StopRequestEndsAWaitingScanAndRestoresTheOverlay) {
    aim.frameWidth = 84;
    capture.next = QImage();
    int pumps = 0;
    ui.onPump = [&] {
        if (++pumps == 3) {
            EXPECT_TRUE(locator::stopScan(flags));
        }
    };
    f3();
    EXPECT_EQ(capture.grabs.size(), 3u);
    EXPECT_FALSE(busy);
    EXPECT_FALSE(flags.stopRequested);
    EXPECT_EQ(aim.frameWidth, 84);
    EXPECT_EQ(aim.targetX, 30);
    EXPECT_EQ(ui.text(Control::FrameWidthLabel), locator::scanStoppedText());
    EXPECT_NE(locator::scanStoppedText(), QStringLiteral("正在获取..."));
    EXPECT_EQ(ui.frames[Window::OverlayWindow], QRect(810, 168, 300, 120));
    EXPECT_TRUE(ui.visible[Window::OverlayWindow]);
    EXPECT_EQ(ui.focus, Control::GameView);
    // No scan runs now: Escape is not taken.
    EXPECT_FALSE(locator::stopScan(flags));

    ui.onPump = nullptr;
    capture.next = toImage(minimap());
    f3();
    EXPECT_EQ(capture.grabs.size(), 4u);
    EXPECT_EQ(ui.text(Control::FrameWidthLabel), QStringLiteral("框距:69"));
}

// While no frame shows, the scan captures once per display frame: counted over
// simulated seconds, whatever a capture and the event handling cost, as long as
// they fit in a frame; when they do not, it goes on without waiting.
struct PacingCase {
    const char* name;
    std::chrono::nanoseconds frame;
    std::chrono::nanoseconds captureCost;
    std::chrono::nanoseconds pumpCost;
    int perSecond;
    friend void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }
};

class ScanPacing : public testing::TestWithParam<PacingCase> {};

TEST_P(ScanPacing, CapturesPerSimulatedSecond) {
    const PacingCase& c = GetParam();
    RecordingUi ui;
    ui.frames[Window::MainWindow] = QRect(100, 50, 1010, 730);
    ui.frames[Window::OverlayWindow] = QRect(795, 168, 315, 120);
    solver::AimState aim;
    locator::ScanFlags flags;
    bool closing = false;
    SimulatedWaiter waiter;

    struct TimedCapture : ui::ViewCapture {
        SimulatedWaiter& clock;
        std::chrono::nanoseconds cost;
        bool& closing;
        std::vector<platform::PumpingWaiter::Clock::time_point> at;
        TimedCapture(SimulatedWaiter& clock, std::chrono::nanoseconds cost, bool& closing)
            : clock(clock), cost(cost), closing(closing) {}
        QImage grab(const QRect&) override {
            at.push_back(clock.clock);
            clock.clock += cost;
            // An unpaced scan would never let simulated time pass: end it.
            if (at.size() > 10000) {
                closing = true;
            }
            return QImage();  // nothing on the screen
        }
    } capture(waiter, c.captureCost, closing);

    const auto start = waiter.clock;
    ui.onPump = [&] {
        waiter.clock += c.pumpCost;
        // Stop after three simulated seconds, as Escape would.
        if (waiter.clock - start >= 3s) {
            locator::stopScan(flags);
        }
    };
    locator::minimapScan(ui, aim, flags, {capture, waiter, c.frame}, closing);

    for (int second = 0; second < 3; ++second) {
        const auto from = start + std::chrono::seconds(second);
        const auto to = from + 1s;
        const auto n = std::count_if(capture.at.begin(), capture.at.end(),
                                     [&](auto t) { return t >= from && t < to; });
        EXPECT_NEAR(n, c.perSecond, 1) << "second " << second;
    }
    EXPECT_FALSE(flags.busy);
}

INSTANTIATE_TEST_SUITE_P(
    Scan, ScanPacing,
    testing::Values(PacingCase{"CheapPasses", kFrame60Hz, 200us, 100us, 60},
                    PacingCase{"PassesTakingHalfAFrame", kFrame60Hz, 3ms, 5ms, 60},
                    PacingCase{"PassesLongerThanAFrame", kFrame60Hz, 15ms, 10ms, 40},
                    PacingCase{"FastDisplay", std::chrono::nanoseconds(6'944'444), 1ms, 1ms, 144},
                    PacingCase{"ZeroCost", kFrame60Hz, 0ns, 0ns, 60}),
    [](const auto& info) { return std::string(info.param.name); });

// Each look that finds no frame is followed by a wait of one display frame,
// the first included: the overlay is not in the view's own frame, so hiding it
// changes nothing there.
TEST_F(ScanFixture, EveryLookWithoutTheFrameWaitsADisplayFrame) {
    int pumps = 0;
    ui.onPump = [&] {
        if (++pumps == 2) {
            capture.next = toImage(minimap());
        }
    };
    f3();
    EXPECT_EQ(capture.grabs.size(), 3u);
    EXPECT_EQ(waiter.waits, (std::vector<std::chrono::nanoseconds>{kFrame60Hz, kFrame60Hz}));
    EXPECT_EQ(ui.text(Control::FrameWidthLabel), QStringLiteral("框距:69"));

    capture.grabs.clear();
    waiter.waits.clear();
    capture.next = toImage(minimap());
    f3();
    EXPECT_EQ(capture.grabs.size(), 1u);
    EXPECT_TRUE(waiter.waits.empty());
}

// A new scan starts from zero: a blue dot of the first scan does not win over the
// dot of the second, and the overlay is captured at full width again.
TEST_F(ScanFixture, NextScanStartsAfresh) {
    PixelImage first = minimap();
    first.rect(20, 20, 2, 2, kBlue);
    capture.next = toImage(first);
    f3();
    EXPECT_EQ(aim.playerX, 21 - 12);
    EXPECT_EQ(ui.frames[Window::OverlayWindow].width(), 303);

    capture.next = toImage(minimap());
    f3();
    EXPECT_EQ(aim.playerX, 151 - 12);
    ASSERT_EQ(capture.grabs.size(), 2u);
    EXPECT_EQ(capture.grabs[1], capture.grabs[0]);
}

// In frame-width mode the two dots mark the frame's edges instead.
TEST_F(ScanFixture, FrameWidthMode) {
    ui.checked[Control::FrameWidthMode] = true;
    ui.checked[Control::PositionMode] = false;
    capture.next = toImage(minimap());
    f3();

    const QStringList expected = {
        "visible OverlayWindow=0",
        "width OverlayWindow=315",
        // The label once, with the width the edges give.
        "text FrameWidthLabel=框宽:110",
        "clear",
        "draw edge@136,46",
        "draw edge@246,86",
        "checked FrameWidthMode=0",
        "checked PositionMode=1",
        "clear after 500",
        "focus GameView",
        "width OverlayWindow=303",
        "visible OverlayWindow=1",
        // The pass's events, handled once the results are out and the overlay is back.
        "pump",
        "focus GameView",
    };
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(aim.frameWidth, 110);
    EXPECT_EQ(aim.frameLeftX, 139);
}

// In frame-width mode one dot alone gives no width: the scanned width stands, the
// marks and the canvas stay, and the label says what is missing.
TEST_F(ScanFixture, FrameWidthModeWithADotMissing) {
    ui.checked[Control::FrameWidthMode] = true;
    ui.checked[Control::PositionMode] = false;
    aim.frameLeftX = 20;
    aim.playerX = 40;
    aim.targetX = 90;
    capture.next = withoutDot(false, true);
    f3();
    EXPECT_EQ(ui.text(Control::FrameWidthLabel), QStringLiteral("框距:69 未找到敌方"));
    EXPECT_EQ(aim.frameWidth, 69);
    EXPECT_EQ(aim.frameLeftX, 20);
    EXPECT_EQ(aim.playerX, 40);
    EXPECT_EQ(aim.targetX, 90);
    EXPECT_TRUE(ui.checked[Control::FrameWidthMode]);
    for (const QString& line : ui.log) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("clear")) ||
                     line.startsWith(QStringLiteral("draw")))
            << line.toStdString();
    }
    for (const Control label : kResultLabels) {
        EXPECT_TRUE(ui.text(label).isEmpty()) << ui::controlName(label).toStdString();
    }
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
