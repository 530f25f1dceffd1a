// The F3 minimap scan inside the real program, on the bundled practice range with
// a fixed round: the key goes through the X server to the program's focused window
// (the global hot key is the tests' fake: pressed by hand, it stands for F3 while
// another window has the focus), the scan reads the game view's own rendering, and
// the results are read from the windows. Every expected value follows from the
// round in the page address and from where the windows and the page's minimap are
// on the screen.
//
// Also run at scale factor 2 (QT_SCALE_FACTOR=2 on a larger screen), where the
// same logical results are expected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWebEngineView>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>

#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "app/startup.h"
#include "locator/minimap_scan.h"
#include "net/untrusted_page.h"
#include "platform/fake/fake_hotkey.h"
#include "support/program_fixture.h"
#include "support/qstring_print.h"
#include "support/result_labels.h"
#include "support/shown_text.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/canvas.h"
#include "ui/qt_ui.h"

namespace {

using testing_support::kResultLabels;
using testing_support::resultsFor;
using testing_support::waitFor;

using ui::Control;
using ui::Window;

// The round, as the page's address fixes it (minimap columns).
constexpr int kPlayer = 40;   // blue dot: columns kPlayer-2 .. kPlayer+1
constexpr int kTarget = 130;  // red dot, likewise
constexpr int kFrame = 60;    // light-grey lines at kView+1 and kView+kFrame+1
constexpr int kView = 30;     // left dark-grey line; the right one is at kView+kFrame

constexpr int kScanWidth = 315;  // the overlay's width while scanning

QUrl rangeUrl() {
    return QUrl(QStringLiteral("qrc:/start/index.html?player=%1&target=%2&frame=%3&wind=-1.5"
                               "&view=%4")
                    .arg(kPlayer)
                    .arg(kTarget)
                    .arg(kFrame)
                    .arg(kView));
}

QString describe(const solver::AimState& a) {
    return QStringLiteral("box %1 left %2 player %3,%4 target %5,%6 distance %7")
        .arg(a.frameWidth)
        .arg(a.frameLeftX)
        .arg(a.playerX)
        .arg(a.playerY)
        .arg(a.targetX)
        .arg(a.targetY)
        .arg(a.distance);
}

// Where the page drew its minimap, and the dot rows that follow its terrain.
struct RangeOnScreen {
    QPoint minimap;  // screen position of minimap pixel (0, 0), logical pixels
    int playerRow = 0;
    int targetRow = 0;
};

// What one scan in position mode must leave behind.
struct Expected {
    QPoint minimap;  // as RangeOnScreen
    int firstDarkX = 0;
    solver::AimState aim;
    int overlayWidth = 0;
    QStringList results;
};

// The scan reads the view under the overlay at its full width, kScanWidth
// columns ending at the main window's right edge. In that image the first dark-grey triple is in
// the frame's left line; the first blue 2 x 2 block found column by column has
// its top-left pixel at the dot's first column and row, so its lower-right pixel
// is one further in both directions. Canvas x is image x less firstDarkX.
Expected expectedScan(const QRect& scanArea, const RangeOnScreen& range) {
    auto imageX = [&](int column) { return range.minimap.x() + column - scanArea.left(); };
    auto imageY = [&](int row) { return range.minimap.y() + row - scanArea.top(); };

    Expected e;
    e.firstDarkX = imageX(kView);
    e.aim.frameWidth = kFrame;
    e.aim.playerX = imageX(kPlayer - 1) - e.firstDarkX;
    e.aim.playerY = imageY(range.playerRow + 1);
    e.aim.targetX = imageX(kTarget - 1) - e.firstDarkX;
    e.aim.targetY = imageY(range.targetRow + 1);
    e.aim.distance = std::abs(e.aim.playerX - e.aim.targetX);
    e.overlayWidth = kScanWidth - e.firstDarkX;

    e.minimap = range.minimap;
    e.results = resultsFor(e.aim);
    return e;
}

class RangeScan : public app_testing::ProgramTest {
protected:
    void start(const QUrl& page, std::optional<QRect> windArea = std::nullopt) {
        app::Config config;
        config.startPage = page;
        config.windArea = windArea;
        ASSERT_NO_FATAL_FAILURE(ProgramTest::start(config));
        overlay = program->overlay();
    }
    // On an empty page, which has no frame, once it has loaded.
    void startOnBlankPage() {
        ASSERT_NO_FATAL_FAILURE(startOnPage(QUrl(QStringLiteral("about:blank"))));
        overlay = program->overlay();
    }

    // Waits until the practice range has drawn its round, then reads where its
    // minimap is and the dots' rows.
    void readRange(RangeOnScreen* out) {
        const std::optional<QVariant> answer =
            pageValue(QStringLiteral("(() => { const m = document.getElementById('minimap');"
                                     " if (!m || window.rangeRound === undefined) return null;"
                                     " const r = m.getBoundingClientRect();"
                                     " return [r.left, r.top, Number(m.dataset.playerRow),"
                                     " Number(m.dataset.targetRow)]; })()"));
        std::optional<QVariantList> info;
        if (answer && answer->typeId() == QMetaType::QVariantList) {
            info = answer->toList();
        }
        ASSERT_TRUE(info) << "the practice range did not draw its round";
        ASSERT_EQ(info->size(), 4);
        const QPoint view = main->gameView()->mapToGlobal(QPoint(0, 0));
        out->minimap =
            view + QPoint(qRound(info->at(0).toDouble()), qRound(info->at(1).toDouble()));
        out->playerRow = info->at(2).toInt();
        out->targetRow = info->at(3).toInt();
        // The round's first frame reaches the screen.
        ASSERT_TRUE(waitFor([&] { return shownFrameWidth() == kFrame; }, 30000))
            << "the view does not show the round's frame";
    }

    void expected(Expected* out) {
        RangeOnScreen range;
        ASSERT_NO_FATAL_FAILURE(readRange(&range));
        const QRect m = program->ui().frame(Window::MainWindow);
        const QRect o = program->ui().frame(Window::OverlayWindow);
        ASSERT_EQ(o.top(), dockedOverlayTop());
        ASSERT_EQ(overlay->scanArea(), QRect(m.right() + 1 - kScanWidth, o.top(), kScanWidth, 120));
        *out = expectedScan(overlay->scanArea(), range);
        // The whole frame and both dots lie in the scanned rectangle.
        ASSERT_GT(out->firstDarkX, 0);
        ASSERT_LT(out->firstDarkX + kFrame + 1, kScanWidth);
        ASSERT_GT(std::min(out->aim.playerY, out->aim.targetY), 0);
        ASSERT_LT(std::max(out->aim.playerY, out->aim.targetY), o.height());
        for (const QString& r : out->results) {
            ASSERT_FALSE(r.isEmpty());
        }
    }

    void showOverlay() {
        program->ui().setVisible(Window::OverlayWindow, true);
        ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    }

    // Presses F3 through the X server and waits until a scan has ended with the
    // label written as `done` wants it. A scan that is still running at the
    // deadline is told to stop (as closing the window does), so that the test
    // fails instead of hanging in it.
    bool pressF3AndWait(const std::function<bool(const QString&)>& done, int ms = 30000) {
        return pressAndWait([] { testing_support::xKey("F3"); }, done, ms);
    }

    // As pressF3AndWait, with the key pressed by `press`.
    bool pressAndWait(const std::function<void()>& press,
                      const std::function<bool(const QString&)>& done, int ms = 30000) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] { program->state().closing = true; });
        deadline.start(ms);
        press();
        const bool ended = waitFor(
            [&] { return !program->state().scan.busy && done(label(Control::FrameWidthLabel)); },
            ms);
        return ended && !program->state().closing;
    }

    // The keyboard focus is somewhere else than in the game, as after typing a name.
    void focusElsewhere() {
        auto* name = control(Control::UserNameBox);
        name->setFocus();
        ASSERT_TRUE(waitFor([&] { return name->hasFocus(); }));
        ASSERT_FALSE(gameViewHasFocus());
    }

    QStringList results() {
        QStringList out;
        for (const Control n : kResultLabels) {
            out << label(n);
        }
        return out;
    }
    bool gameViewHasFocus() {
        QWidget* f = main->focusWidget();
        QWebEngineView* view = main->gameView();
        return f && (f == view || f == view->focusProxy());
    }

    // The overlay is shown, narrowed to want.overlayWidth and docked: right edges
    // equal, its top 2 rows above the game view's, and its left edge on the
    // screen column of the frame's left dark-grey line.
    void expectNarrowedAndDocked(const Expected& want) {
        const QRect m = main->frameGeometry();
        const QRect o = program->ui().frame(Window::OverlayWindow);
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(o.width(), want.overlayWidth);
        EXPECT_EQ(o.left() + o.width(), m.left() + m.width());
        EXPECT_EQ(o.top(), dockedOverlayTop());
        EXPECT_EQ(o.left(), want.minimap.x() + kView);
    }

    app::OverlayLayer* overlay = nullptr;
};

TEST_F(RangeScan, F3FindsTheFrameMarksBothDotsAndDocksTheNarrowedOverlay) {
    ASSERT_NO_FATAL_FAILURE(start(rangeUrl()));
    // The scan runs at the scale the environment sets (the scaled run sets 2).
    EXPECT_DOUBLE_EQ(main->devicePixelRatioF(),
                     qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    Expected want;
    ASSERT_NO_FATAL_FAILURE(expected(&want));
    // Shown as a user has it: lying over the minimap, which the scan must not see.
    ASSERT_NO_FATAL_FAILURE(showOverlay());
    ASSERT_NO_FATAL_FAILURE(focusElsewhere());

    ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));

    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(kFrame));
    EXPECT_EQ(describe(program->state().aim), describe(want.aim));
    EXPECT_EQ(results(), want.results);
    expectNarrowedAndDocked(want);
    EXPECT_TRUE(gameViewHasFocus());
}

// F3 while another program's window is active reaches the program only through the
// global hot key; its press scans as one inside the program does.
TEST_F(RangeScan, TheGlobalKeyScansWhileAnotherWindowIsActive) {
    ASSERT_NO_FATAL_FAILURE(start(rangeUrl()));
    Expected want;
    ASSERT_NO_FATAL_FAILURE(expected(&want));
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));
    ASSERT_FALSE(main->isActiveWindow());
    program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));

    int reached = 0;
    ASSERT_TRUE(pressAndWait([&] { reached = platform::fake::pressHotKey(); },
                             [](const QString& l) { return l.startsWith("框距:"); }));
    EXPECT_EQ(reached, 1) << "the program registered no global hot key";
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(kFrame));
    EXPECT_EQ(describe(program->state().aim), describe(want.aim));
    EXPECT_EQ(results(), want.results);
}

TEST_F(RangeScan, F3DuringARunningScanDoesNothingAndTheScanEndsOnce) {
    // A blank page has no frame: the scan keeps capturing until the range is loaded.
    ASSERT_NO_FATAL_FAILURE(startOnBlankPage());

    bool secondPress = false;
    bool rangeLoading = false;
    bool busyAfterSecondPress = false;
    QString labelAfterSecondPress;
    // A click on the name box after the second F3: the server hands input on in
    // order, so once the box has the focus, the F3 has been handled.
    QWidget* nameBox = control(Control::UserNameBox);
    const QPoint nameBoxCentre = nameBox->mapToGlobal(nameBox->rect().center());
    program->ui().focusGameView();
    ASSERT_TRUE(waitFor([&] { return gameViewHasFocus(); }));
    // Runs inside the scan's event pumping.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!secondPress) {
            if (!program->state().scan.busy ||
                label(Control::FrameWidthLabel) != QStringLiteral("正在获取...")) {
                return;
            }
            // A second scan would write its "正在获取..." over this mark.
            program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));
            testing_support::xKey("F3");
            testing_support::xClick(nameBoxCentre.x(), nameBoxCentre.y());
            secondPress = true;
        } else if (nameBox->hasFocus()) {
            busyAfterSecondPress = program->state().scan.busy;
            labelAfterSecondPress = label(Control::FrameWidthLabel);
            // The view's page only goes to the web and the start page it was given.
            qobject_cast<net::UntrustedPage*>(main->gameView()->page())->showStartPage(rangeUrl());
            rangeLoading = true;
            poll.stop();
        }
    });
    poll.start();

    ASSERT_TRUE(pressF3AndWait([&](const QString&) { return rangeLoading; }));
    EXPECT_TRUE(secondPress);
    EXPECT_TRUE(busyAfterSecondPress);
    EXPECT_EQ(labelAfterSecondPress, QStringLiteral("-"));

    // One scan ended: a second one ending as well would have narrowed the overlay
    // twice.
    Expected want;
    ASSERT_NO_FATAL_FAILURE(expected(&want));
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(kFrame));
    EXPECT_EQ(describe(program->state().aim), describe(want.aim));
    EXPECT_EQ(results(), want.results);
    expectNarrowedAndDocked(want);

    // F3 once the scan has ended starts a new one, from a 315-pixel overlay again.
    program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));
    ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(kFrame));
    EXPECT_EQ(describe(program->state().aim), describe(want.aim));
    expectNarrowedAndDocked(want);
}

TEST_F(RangeScan, FrameWidthModeTakesTheDotsAsFrameEdgesAndKeepsTheResults) {
    ASSERT_NO_FATAL_FAILURE(start(rangeUrl()));
    Expected want;
    ASSERT_NO_FATAL_FAILURE(expected(&want));
    ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));
    ASSERT_EQ(results(), want.results);

    auto* frameMode = control(Control::FrameWidthMode);
    const QPoint p = frameMode->mapToGlobal(frameMode->rect().center());
    testing_support::xClick(p.x(), p.y());
    ASSERT_TRUE(waitFor([&] { return program->ui().isChecked(Control::FrameWidthMode); }));
    ASSERT_NO_FATAL_FAILURE(focusElsewhere());

    ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框宽:"); }));

    solver::AimState edges = want.aim;
    edges.frameLeftX = want.aim.playerX;
    edges.frameWidth = std::abs(want.aim.playerX - want.aim.targetX);
    EXPECT_EQ(edges.frameWidth, std::abs(kPlayer - kTarget));
    EXPECT_EQ(describe(program->state().aim), describe(edges));
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框宽:%1").arg(edges.frameWidth));
    // Not recomputed: a recomputation with the new width would differ.
    ASSERT_NE(resultsFor(edges), want.results);
    EXPECT_EQ(results(), want.results);
    EXPECT_TRUE(program->ui().isChecked(Control::PositionMode));
    EXPECT_FALSE(program->ui().isChecked(Control::FrameWidthMode));

    const auto marked = [&] {
        const QImage canvas = overlay->canvas()->image();
        int count = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                count += canvas.pixelColor(x, y) != QColor(Qt::white);
            }
        }
        return count;
    };
    // Both edges stay on the canvas for a moment, then it is cleared.
    EXPECT_TRUE(waitFor([&] { return marked() == 0; }))
        << "the canvas is cleared after the right edge is marked";
    expectNarrowedAndDocked(want);
    EXPECT_TRUE(gameViewHasFocus());
}

// The frame is on the minimap but one dot is not (painted over on the page): no
// result is shown, 框距 names the missing mark next to the width, the mark that
// is there is made, and the overlay is narrowed and docked as after any scan.
TEST_F(RangeScan, FrameWithoutADotShowsNoResultsAndNamesTheMissingMark) {
    ASSERT_NO_FATAL_FAILURE(start(rangeUrl()));
    Expected want;
    ASSERT_NO_FATAL_FAILURE(expected(&want));
    const struct {
        const char* missing;
        int column;
    } cases[] = {
        {"未找到我方", kPlayer},
        {"未找到敌方", kTarget},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // A fresh round each time, with both dots, then one painted over.
        bool loaded = false;
        const auto connection = QObject::connect(main->gameView(), &QWebEngineView::loadFinished,
                                                 [&](bool ok) { loaded = ok; });
        qobject_cast<net::UntrustedPage*>(main->gameView()->page())->showStartPage(rangeUrl());
        ASSERT_TRUE(waitFor([&] { return loaded; }, 30000));
        QObject::disconnect(connection);
        RangeOnScreen range;
        ASSERT_NO_FATAL_FAILURE(readRange(&range));
        const int row = c.column == kPlayer ? range.playerRow : range.targetRow;
        bool painted = false;
        main->gameView()->page()->runJavaScript(
            QStringLiteral("(() => { const g = document.getElementById('minimap')"
                           ".getContext('2d'); g.fillStyle = 'rgb(1,2,3)';"
                           " g.fillRect(%1, %2, 4, 4); return true; })()")
                .arg(c.column - 2)
                .arg(row),
            [&](const QVariant& v) { painted = v.toBool(); });
        ASSERT_TRUE(waitFor([&] { return painted; }));
        // The painted-over minimap reaches the screen: the dot is gone from it.
        ASSERT_TRUE(waitFor(
            [&] {
                const locator::ScanValues shown = scanOfShownView();
                return (c.column == kPlayer ? shown.playerX : shown.targetX) == 0;
            },
            30000))
            << "the view still shows the dot";

        program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));
        ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));

        EXPECT_EQ(label(Control::FrameWidthLabel),
                  QStringLiteral("框距:%1 %2").arg(kFrame).arg(c.missing));
        for (const QString& r : results()) {
            EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        }
        const solver::AimState& aim = program->state().aim;
        if (c.column == kPlayer) {
            EXPECT_EQ(aim.playerX, 0);
            EXPECT_EQ(QPoint(aim.targetX, aim.targetY), QPoint(want.aim.targetX, want.aim.targetY));
        } else {
            EXPECT_EQ(QPoint(aim.playerX, aim.playerY), QPoint(want.aim.playerX, want.aim.playerY));
            EXPECT_EQ(aim.targetX, 0);
        }
        expectNarrowedAndDocked(want);
    }
}

// With no frame on the screen the scan waits; Escape stops it wherever the
// keyboard focus is in the program, the game view included. The overlay comes
// back as it was, 框距 says the scan was stopped, and F3 starts a new scan.
TEST_F(RangeScan, EscapeStopsAWaitingScanAndF3StartsAnew) {
    ASSERT_NO_FATAL_FAILURE(startOnBlankPage());
    ASSERT_NO_FATAL_FAILURE(showOverlay());
    const QRect overlayBefore = program->ui().frame(Window::OverlayWindow);

    for (const char* focus : {"game view", "name box"}) {
        SCOPED_TRACE(focus);
        if (QString(focus) == "game view") {
            program->ui().focusGameView();
            ASSERT_TRUE(waitFor([&] { return gameViewHasFocus(); }));
        } else {
            ASSERT_NO_FATAL_FAILURE(focusElsewhere());
        }
        program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));
        // Runs inside the scan's event handling: a few passes, then Escape.
        int waitingPolls = 0;
        bool escapeSent = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!program->state().scan.busy ||
                label(Control::FrameWidthLabel) != QStringLiteral("正在获取...")) {
                return;
            }
            if (++waitingPolls == 10) {
                testing_support::xKey("Escape");
                escapeSent = true;
                poll.stop();
            }
        });
        poll.start();
        ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l == locator::scanStoppedText(); },
                                   20000));
        EXPECT_TRUE(escapeSent);
        EXPECT_FALSE(program->state().scan.busy);
        EXPECT_TRUE(waitFor([&] { return overlay->isVisible(); }));
        EXPECT_EQ(program->ui().frame(Window::OverlayWindow), overlayBefore);
    }

    // F3 again starts a scan from scratch, which finds the frame once it shows.
    qobject_cast<net::UntrustedPage*>(main->gameView()->page())->showStartPage(rangeUrl());
    Expected want;
    ASSERT_NO_FATAL_FAILURE(expected(&want));
    ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(kFrame));
    EXPECT_EQ(results(), want.results);
    expectNarrowedAndDocked(want);
}

// Rounds where a dot lies left of the frame's left line: the overlay keeps it
// inside, so both dots are ringed on the canvas where the overlay shows it and
// can be marked again by hand; the results are those of the two dots.
TEST_F(RangeScan, DotsLeftOfTheFrameAreRingedInsideTheOverlay) {
    for (const int roundNumber : {8, 13}) {
        SCOPED_TRACE(roundNumber);
        if (!program) {
            ASSERT_NO_FATAL_FAILURE(
                start(QUrl(QStringLiteral("qrc:/start/index.html?round=%1").arg(roundNumber))));
        } else {
            bool loaded = false;
            const auto connection = QObject::connect(
                main->gameView(), &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
            qobject_cast<net::UntrustedPage*>(main->gameView()->page())
                ->showStartPage(
                    QUrl(QStringLiteral("qrc:/start/index.html?round=%1").arg(roundNumber)));
            ASSERT_TRUE(waitFor([&] { return loaded; }, 30000));
            QObject::disconnect(connection);
        }
        const std::optional<QVariant> v = pageValue(
            QStringLiteral("(() => { const m = document.getElementById('minimap');"
                           " if (window.rangeRound === undefined) return null; const d = m.dataset;"
                           " return [Number(d.player), Number(d.target), Number(d.frame),"
                           " Number(d.frameLeft)]; })()"));
        ASSERT_TRUE(v && v->toList().size() == 4);
        const QVariantList round = v->toList();
        const int player = round[0].toInt(), target = round[1].toInt();
        const int frame = round[2].toInt(), frameLeft = round[3].toInt();
        // The round as this test means it: a dot left of the frame's left line.
        ASSERT_LT(std::min(player, target) + 1, frameLeft);
        // The round's first frame is on the screen.
        ASSERT_TRUE(waitFor([&] { return shownFrameWidth() == frame; }, 30000));
        program->ui().setVisible(Window::OverlayWindow, true);

        program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));
        ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));
        EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(frame));
        const solver::AimState aim = program->state().aim;
        EXPECT_EQ(aim.distance, std::abs(player - target)) << describe(aim).toStdString();
        EXPECT_EQ(results(), resultsFor(aim));

        // Each ring (16 x 16 from 6 left of and above its dot) lies whole inside the
        // overlay, and the canvas shows it there.
        const QImage canvas = overlay->canvas()->image();
        const int shownWidth = program->ui().frame(Window::OverlayWindow).width();
        for (const QPoint dot :
             {QPoint(aim.playerX, aim.playerY), QPoint(aim.targetX, aim.targetY)}) {
            EXPECT_GE(dot.x() - 6, 0) << "ring cut at the overlay's left edge";
            EXPECT_LE(dot.x() + 10, shownWidth);
            int ringPixels = 0;
            for (int y = dot.y() - 6; y < dot.y() + 10; ++y) {
                for (int x = dot.x() - 6; x < dot.x() + 10; ++x) {
                    ringPixels +=
                        canvas.valid(x, y) && canvas.pixelColor(x, y) != QColor(Qt::white);
                }
            }
            EXPECT_GT(ringPixels, 60) << "no ring at " << dot.x() << "," << dot.y();
        }
        EXPECT_TRUE(overlay->isVisible());
        expectOverlayDocked();
    }
}

// Where the practice range shows its wind as a game would, in game view pixels.
const QRect kWindDisplay(425, 80, 160, 64);

// The wind area as the start reads it from a settings file that holds it.
std::optional<QRect> windAreaFromSettingsFile(const QByteArray& content) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("morvath-aid.conf")));
    if (!file.open(QIODevice::WriteOnly)) {
        return std::nullopt;
    }
    file.write(content);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    app::BuildInfo build;
    build.defaults = {QUrl(QStringLiteral("qrc:/start/index.html")), "a.example", "p.example"};
    const app::Startup start = app::prepareStartup({"morvath-aid"}, build, file.fileName());
    EXPECT_EQ(start.problems, QStringList());
    return start.windArea;
}

QUrl windUrl(int look, const char* wind) {
    QUrl url = rangeUrl();
    url.setQuery(
        url.query().replace(QStringLiteral("wind=-1.5"), QStringLiteral("wind=%1").arg(wind)) +
        QStringLiteral("&look=%1").arg(look));
    return url;
}

// The scan reads the wind the page shows where the settings mark it, from the same
// picture: the box shows it with its sign as a player would type it, the direction
// buttons agree, and the results are those for that wind. Looks with an arrow (the
// target is right of the player) and with signs; the least wind.
TEST_F(RangeScan, F3ReadsTheWindShownInTheMarkedArea) {
    const struct {
        int look;
        const char* wind;
        const char* box;
    } rows[] = {
        {0, "2.5", "2.5"},    // white outlined over terrain, a line arrow after
        {3, "-0.7", "-0.7"},  // mono, plus and minus
        {4, "-3.1", "-3.1"},  // outlined, a block arrow above
        {6, "4.2", "4.2"},    // a minus for head winds only
        {8, "-1.5", "-1.5"},  // outlined, a block arrow after
        {2, "0", "0.0"},      // no wind: no arrow
    };
    // The area as the settings file has it.
    const std::optional<QRect> area = windAreaFromSettingsFile("[wind]\narea=425,80,160,64\n");
    ASSERT_EQ(area, kWindDisplay);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.look);
        program.reset();
        ASSERT_NO_FATAL_FAILURE(start(windUrl(row.look, row.wind), area));
        Expected want;
        ASSERT_NO_FATAL_FAILURE(expected(&want));
        const std::optional<QVariant> place = pageValue(QStringLiteral(
            "(() => { const c = document.getElementById('windDisplay');"
            " const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height,"
            " Number(c.dataset.look)]; })()"));
        ASSERT_TRUE(place && place->typeId() == QMetaType::QVariantList);
        const QVariantList p = place->toList();
        ASSERT_EQ(QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()), kWindDisplay);
        ASSERT_EQ(p[4].toInt(), row.look);

        ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));
        EXPECT_EQ(program->ui().text(Control::WindBox), QString::fromUtf8(row.box));
        const bool head = row.box[0] == '-';
        EXPECT_EQ(program->ui().isChecked(Control::HeadWind), head);
        EXPECT_EQ(program->ui().isChecked(Control::TailWind), !head);
        solver::AimState aim = want.aim;
        aim.wind = QString::fromUtf8(row.box).toDouble();
        EXPECT_EQ(results(), resultsFor(aim));
        EXPECT_TRUE(gameViewHasFocus());
    }
}

// A marked area that shows no wind the reader is sure of leaves the box as the
// player wrote it, and says so beside it; the frame and the dots are found as ever.
TEST_F(RangeScan, AnUnreadableWindLeavesTheBoxAndSaysSo) {
    // The sky left of the panels: no wind display there.
    ASSERT_NO_FATAL_FAILURE(start(windUrl(0, "2.5"), QRect(20, 200, 150, 48)));
    Expected want;
    ASSERT_NO_FATAL_FAILURE(expected(&want));
    program->ui().setText(Control::WindBox, QStringLiteral("1.2"));
    ASSERT_NO_FATAL_FAILURE(showOverlay());
    ASSERT_TRUE(pressF3AndWait([](const QString& l) { return l.startsWith("框距:"); }));
    EXPECT_EQ(program->ui().text(Control::WindBox), QStringLiteral("1.2"));
    ASSERT_TRUE(waitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(testing_support::shownToolTipText(QToolTip::text()),
              QStringLiteral("风力未识别，请手动输入。"));
    solver::AimState aim = want.aim;
    aim.wind = 1.2;
    EXPECT_EQ(results(), resultsFor(aim));
}

}  // namespace
