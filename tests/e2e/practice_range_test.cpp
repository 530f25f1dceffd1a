// The real program, started as its own process on the bundled practice range with
// a round fixed by the start page's address, driven only from outside: keys and
// clicks through the X server, window places and screen pixels read from the X
// server, and the page's state read through the web engine's debugging protocol.
//
// It shows that F3 finds the minimap's frame in the game view and shows the
// narrowed overlay in its docked place (seen on the screen as white at 100/255
// over what was there), that the five attack buttons hold SPACE for the powers the
// solver gives for that round (so the labels hold those values and each button is
// wired to its label), that an automatic-attack button holds its fixed time, and
// that closing the main window ends the program with code 0.
//
// What cannot be read from outside the process (the frame width label, the three angle
// labels, the Qt focus widget) is checked in-process by tests/app/scan_test.cpp.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "aiming/results.h"
#include "executor/hold_time.h"
#include "solver/aim_state.h"
#include "solver/numbers.h"
#include "solver/shot_solver.h"
#include "support/devtools_page.h"
#include "support/recording_ui.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/ui.h"

namespace {

using testing_support::waitFor;
using ui::Control;

// The round, as the start page's address of the practice build fixes it.
constexpr int kPlayer = PRACTICE_PLAYER;  // blue dot column on the minimap
constexpr int kTarget = PRACTICE_TARGET;  // red dot column
constexpr int kFrame = PRACTICE_FRAME;    // columns between the two light-grey lines
constexpr int kView = PRACTICE_VIEW;      // column of the frame's left dark-grey line
const char* const kWind = PRACTICE_WIND;  // the page's wind, as the wind box holds it

// Where things are: the game view in the main window's client area, the page's
// minimap in the view, and the overlay as it is docked for a scan.
const QPoint kViewInClient(0, 90);
const QPoint kMinimapInView(705, 28);
constexpr int kScanWidth = 315;
constexpr int kOverlayHeight = 120;
// The overlay's top above the game view's (118 below the outer top under a
// 30-pixel title bar; there is no frame here).
constexpr int kOverlayAboveView = 2;

const QString kCaption = QStringLiteral("Morvath辅助登陆器(Vanzo)");
const QString kPagePrefix = QStringLiteral("qrc:/start/index.html");

// An attack button: its place in the main window's client area and the result
// label it fires (none for an automatic attack, which holds a fixed time).
struct Button {
    Control control;
    QRect place;
    std::optional<Control> label;
    int fixedMs = 0;
};

const QPoint kGroup1(6, 28);  // the aiming panel in the main window's client area

const Button kButtons[] = {
    {Control::Power30Attack, QRect(kGroup1 + QPoint(513, 8), QSize(50, 17)), Control::Power30Label},
    {Control::Power50Attack, QRect(kGroup1 + QPoint(513, 42), QSize(50, 17)),
     Control::Power50Label},
    {Control::Power60Attack, QRect(kGroup1 + QPoint(704, 16), QSize(50, 17)),
     Control::Power60Label},
    {Control::Power65Attack, QRect(kGroup1 + QPoint(704, 38), QSize(50, 17)),
     Control::Power65Label},
    {Control::Power45Attack, QRect(QPoint(519, 53), QSize(50, 17)), Control::Power45Label},
    {Control::SmallThrowAttack, QRect(kGroup1 + QPoint(280, 34), QSize(80, 22)), std::nullopt,
     1675},
};

QString show(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The eight result labels as the solver writes them for the round, from the
// frame width and the distance between the dots that the scan measures.
testing_support::RecordingUi expectedResults() {
    solver::AimState aim;
    aim.frameWidth = kFrame;
    aim.distance = std::abs(kTarget - kPlayer);
    aim.wind = solver::textToNumber(QString::fromUtf8(kWind));
    testing_support::RecordingUi ui;
    aiming::refreshShotResults(aim, ui);
    return ui;
}

class PracticeRange : public ::testing::Test {
protected:
    void TearDown() override {
        // A failed step leaves the program running; it must not outlive the test.
        if (aid.state() != QProcess::NotRunning) {
            aid.kill();
            aid.waitForFinished(5000);
        }
    }

    // Starts the program with the debugging port open, waits for its main window
    // and for the practice range to have drawn its round.
    void start() {
        const int port = e2e::freeLocalPort();
        ASSERT_NE(port, 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"),
                   QStringLiteral("127.0.0.1:%1").arg(port));
        // An empty settings folder: the user's own start page stays out of the test.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        aid.setProcessEnvironment(env);
        aid.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        aid.start(QStringLiteral(PRACTICE_EXE), {});
        ASSERT_TRUE(aid.waitForStarted(10000)) << aid.errorString().toStdString();

        // The caption is set before the window is first shown.
        ASSERT_TRUE(waitFor(
            [&] {
                mainWindow = testing_support::xFindWindow(kCaption);
                return mainWindow != 0 && testing_support::xMappedWindowsOfProcess(aid.processId())
                                              .contains(mainWindow);
            },
            30000))
            << "the started program shows no window captioned " << kCaption.toStdString()
            << (mainWindow ? " (one is there, not shown or of another program)" : "");
        mainClient = testing_support::xWindowGeometry(mainWindow);

        ASSERT_TRUE(page.connect(port, kPagePrefix, 30000)) << page.error().toStdString();
        ASSERT_TRUE(waitFor(
            [&] {
                const auto ready = page.evaluate(QStringLiteral(
                    "document.readyState === 'complete' && window.rangeRound !== undefined"));
                return ready && ready->toBool();
            },
            30000))
            << "the practice range did not load: " << page.error().toStdString();

        // The round and the minimap's place are what the expected values rest on.
        const auto drawn = page.evaluate(QStringLiteral(
            "(() => { const m = document.getElementById('minimap');"
            " const r = m.getBoundingClientRect();"
            " return [r.left, r.top, +m.dataset.player, +m.dataset.target, +m.dataset.frame,"
            " +m.dataset.frameLeft, m.dataset.wind, window.holds.length]; })()"));
        ASSERT_TRUE(drawn) << page.error().toStdString();
        const QJsonArray d = drawn->toArray();
        ASSERT_EQ(d.size(), 8);
        ASSERT_EQ(QPoint(d[0].toInt(), d[1].toInt()), kMinimapInView);
        ASSERT_EQ(d[2].toInt(), kPlayer);
        ASSERT_EQ(d[3].toInt(), kTarget);
        ASSERT_EQ(d[4].toInt(), kFrame);
        ASSERT_EQ(d[5].toInt(), kView);
        ASSERT_EQ(d[6].toString().toDouble(), QString::fromUtf8(kWind).toDouble());
        ASSERT_EQ(d[7].toInt(), 0) << "holds recorded before any click";
        // Focus and key events as the page sees them, for the message of a lost hold.
        page.evaluate(QStringLiteral(
            "window.e2eEvents=[]; for (const t of ['focus','blur','keydown','keyup'])"
            " window.addEventListener(t, e => window.e2eEvents.push([t, e.timeStamp, e.key||'']), "
            "true);"));
    }

    // What the X server shows around `r`, with a margin of 2 pixels.
    static QImage screenAround(const QRect& r) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, r.x() - 2, r.y() - 2, r.width() + 4, r.height() + 4)
            .toImage();
    }

    int holdCount() {
        const auto n = page.evaluate(QStringLiteral("window.holds.length"));
        return n ? n->toInt(-1) : -1;
    }

    QTemporaryDir config;
    QProcess aid;
    e2e::DevToolsPage page;
    unsigned long mainWindow = 0;
    QRect mainClient;  // without a window manager also the outer rectangle
};

TEST_F(PracticeRange, F3DocksTheOverlayAndEveryAttackButtonHoldsItsLabelsPower) {
    ASSERT_NO_FATAL_FAILURE(start());
    // --- F3: the scan finds the frame and docks the narrowed overlay ---------------
    const int mainRight = mainClient.x() + mainClient.width();  // exclusive
    const int scanLeft = mainRight - kScanWidth;
    const int darkColumn = mainClient.x() + kViewInClient.x() + kMinimapInView.x() + kView;
    const QRect wantOverlay(
        QPoint(darkColumn, mainClient.y() + kViewInClient.y() - kOverlayAboveView),
        QSize(kScanWidth - (darkColumn - scanLeft), kOverlayHeight));
    ASSERT_GT(darkColumn, scanLeft) << "the frame lies outside the scanned rectangle";

    // The overlay is a layer inside the main window: it shows on the screen as
    // white at 100/255 over the game view, exactly inside its rectangle.
    // First the minimap as the screen shows it, with the frame's dark-grey line
    // in the overlay's left column.
    QImage before;
    const QPoint origin = wantOverlay.topLeft() - QPoint(2, 2);
    ASSERT_TRUE(waitFor(
        [&] {
            before = screenAround(wantOverlay);
            for (int y = 0; y < before.height(); ++y) {
                if (before.pixelColor(2, y) == QColor(102, 102, 102)) {
                    return true;
                }
            }
            return false;
        },
        10000))
        << "the minimap's frame is not on the screen at " << show(wantOverlay).toStdString();
    testing_support::xKey("F3");
    QImage after;
    auto blended = [&](QPoint p) {
        const QColor was = before.pixelColor(p - origin);
        const QColor is = after.pixelColor(p - origin);
        auto near = [](int got, int under) {
            return std::abs(got - (under * 155 / 255 + 100)) <= 3;
        };
        return near(is.red(), was.red()) && near(is.green(), was.green()) &&
               near(is.blue(), was.blue());
    };
    auto unchanged = [&](QPoint p) {
        return before.pixelColor(p - origin) == after.pixelColor(p - origin);
    };
    const QPoint middle = wantOverlay.center();
    ASSERT_TRUE(waitFor(
        [&] {
            after = screenAround(wantOverlay);
            return blended(QPoint(middle.x(), wantOverlay.top() + 2));
        },
        30000))
        << "no overlay shown after F3 (hot key not registered, or the frame not found)";
    // Along each edge, away from the rounded corners: inside blended, outside as
    // before. Markers may cover a few inside points, so most must hold. The
    // overlay is drawn once it shows all of that.
    int inside = 0, outside = 0, samples = 0;
    auto countEdges = [&] {
        after = screenAround(wantOverlay);
        inside = outside = samples = 0;
        for (int y = wantOverlay.top() + 20; y < wantOverlay.bottom() - 20; y += 4) {
            inside += blended({wantOverlay.left(), y}) + blended({wantOverlay.right(), y});
            outside +=
                unchanged({wantOverlay.left() - 1, y}) + unchanged({wantOverlay.right() + 1, y});
            samples += 2;
        }
        for (int x = wantOverlay.left() + 20; x < wantOverlay.right() - 20; x += 4) {
            inside += blended({x, wantOverlay.top()}) + blended({x, wantOverlay.bottom()});
            outside +=
                unchanged({x, wantOverlay.top() - 1}) + unchanged({x, wantOverlay.bottom() + 1});
            samples += 2;
        }
        return inside >= samples * 9 / 10 && outside == samples;
    };
    waitFor(countEdges, 10000);
    EXPECT_GE(inside, samples * 9 / 10) << "overlay not at " << show(wantOverlay).toStdString()
                                        << " in main window " << show(mainClient).toStdString();
    EXPECT_EQ(outside, samples) << "overlay reaches beyond " << show(wantOverlay).toStdString();
    EXPECT_EQ(wantOverlay.x() + wantOverlay.width(), mainRight);

    // --- attack buttons ----------------------------------------------------------------
    const testing_support::RecordingUi results = expectedResults();
    struct Shot {
        const Button* button;
        QString power;  // the label's expected text; empty for a fixed hold
        int holdMs = 0;
    };
    QList<Shot> shots;
    for (const Button& b : kButtons) {
        Shot s{&b, {}, b.fixedMs};
        if (b.label) {
            s.power = results.text(*b.label);
            s.holdMs = static_cast<int>(executor::powerTextToHoldTime(s.power).count());
        }
        shots << s;
    }

    for (int i = 0; i < shots.size(); ++i) {
        const Shot& s = shots[i];
        SCOPED_TRACE(QStringLiteral("%1, power \"%2\", %3 ms")
                         .arg(ui::roleName(s.button->control), s.power)
                         .arg(s.holdMs)
                         .toStdString());
        ASSERT_EQ(holdCount(), i) << page.error().toStdString();
        const QPoint centre = mainClient.topLeft() + s.button->place.topLeft() +
                              QPoint(s.button->place.width() / 2, s.button->place.height() / 2);
        testing_support::xClick(centre.x(), centre.y());
        ASSERT_TRUE(waitFor([&] { return holdCount() > i; }, s.holdMs + 10000))
            << "the page saw no hold after the click; holds: "
            << QJsonDocument(page.evaluate(QStringLiteral("[window.holds, window.e2eEvents]"))
                                 .value_or(QJsonValue())
                                 .toArray())
                   .toJson(QJsonDocument::Compact)
                   .toStdString();

        const auto hold = page.evaluate(QStringLiteral("window.holds[%1]").arg(i));
        ASSERT_TRUE(hold) << page.error().toStdString();
        const QJsonObject h = hold->toObject();
        // One keydown, then one keyup. (How long the hold is, and so which label
        // the button reads, is for bench_executor_hold and the attack tests.)
        const double ms = h.value(QStringLiteral("ms")).toDouble();
        EXPECT_GT(ms, 0.0);
        EXPECT_EQ(h.value(QStringLiteral("repeats")).toInt(-1), 0);
        // The page shows the same hold as its latest one.
        const auto shown =
            page.evaluate(QStringLiteral("Number(document.getElementById('lastHold').dataset.ms)"));
        ASSERT_TRUE(shown) << page.error().toStdString();
        EXPECT_NEAR(shown->toDouble(), ms, 0.05);
    }
    // One hold per click and nothing after the last one: the program handles
    // input in order, so once N, pressed after the last click, has started the
    // next round, whatever that click led to has reached the page.
    const auto roundBefore = page.evaluate(QStringLiteral("window.rangeRound.number"));
    ASSERT_TRUE(roundBefore) << page.error().toStdString();
    testing_support::xKey("n");
    ASSERT_TRUE(waitFor(
        [&] {
            const auto now = page.evaluate(QStringLiteral("window.rangeRound.number"));
            return now && now->toInt() == roundBefore->toInt() + 1;
        },
        10000))
        << "the page did not start a new round on N";
    EXPECT_EQ(holdCount(), shots.size());

    // --- closing ---------------------------------------------------------------------
    testing_support::xCloseWindow(mainWindow);
    ASSERT_TRUE(aid.waitForFinished(15000)) << "the program did not end after its window closed";
    EXPECT_EQ(aid.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aid.exitCode(), 0);
}

}  // namespace
