// One aiming cycle of the real program, driven in-process so that it runs on any
// display server: under X, under a native Wayland compositor (whose headless
// session has no input devices) and at scale factor 2. Input goes through Qt's
// window-system entry (QTest on the QWindow), so it lands on whatever widget lies
// under the point, as a real press would.
//
// The start page shows the practice range; the overlay shows when toggled; a
// press on it marks and draws; F3 inside the program finds the minimap's frame;
// an attack button holds SPACE in the page. At every scale the markers show
// pixel-exact, on the canvas and through it over the game view: each picture
// pixel covers whole device pixels of one colour.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <cmath>
#include <optional>
#include <ostream>

#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "locator/markers.h"
#include "support/program_fixture.h"
#include "support/qstring_print.h"
#include "support/result_labels.h"
#include "support/wait.h"
#include "ui/canvas.h"
#include "ui/qt_ui.h"

namespace {

using testing_support::kResultLabels;
using testing_support::waitFor;

using ui::Control;
using ui::Window;

// A fixed round of the practice range (minimap columns).
constexpr int kPlayer = 40;
constexpr int kTarget = 130;
constexpr int kFrame = 60;
constexpr int kView = 30;

// `more` adds to the round's address, e.g. the dots' rows or the wind's look.
QUrl rangeUrl(const QString& more = {}, const QString& wind = QStringLiteral("0")) {
    return QUrl(QStringLiteral("qrc:/start/index.html?player=%1&target=%2&frame=%3&wind=%4"
                               "&view=%5%6")
                    .arg(kPlayer)
                    .arg(kTarget)
                    .arg(kFrame)
                    .arg(wind)
                    .arg(kView)
                    .arg(more));
}

// Where the practice range shows its wind, in game view pixels.
const QRect kWindDisplay(425, 80, 160, 64);

// The eight result labels as the solver writes them for this width and distance,
// with no wind.
QStringList resultsFor(int frameWidth, int distance) {
    solver::AimState aim;
    aim.frameWidth = frameWidth;
    aim.distance = distance;
    return testing_support::resultsFor(aim);
}

// The picture as the canvas draws it: opaque, its transparent pixels white.
QImage opaque(const QByteArray& gif) {
    return QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_RGB32);
}

class DesktopSmoke : public app_testing::ProgramTest {
protected:
    void start(const QUrl& page, const std::optional<QRect>& windArea = std::nullopt) {
        app::Config config;
        config.startPage = page;
        config.windArea = windArea;
        launch(config);
        ASSERT_NO_FATAL_FAILURE(waitUntilShown());
        overlay = program->overlay();
        ASSERT_TRUE(overlay);
    }

    // A click at `pos` of `w`, entering through its window as a real one does.
    void click(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* top = w->window();
        QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, w->mapTo(top, pos));
    }
    void click(Control c) {
        QWidget* w = program->ui().widget(c);
        click(w, w->rect().center());
    }

    // Presses F3 inside the program and waits for the scan to end with a frame.
    void scanWithF3() {
        ASSERT_TRUE(waitFor([&] { return shownFrameWidth() == kFrame; }, 30000))
            << "the view does not show the round's frame";
        program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));
        QTimer deadline;  // a scan still running then is stopped, and the test fails
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] { program->state().closing = true; });
        deadline.start(30000);
        QTest::keyClick(main->windowHandle(), Qt::Key_F3);
        ASSERT_TRUE(waitFor(
            [&] {
                return !program->state().scan.busy &&
                       label(Control::FrameWidthLabel).startsWith(QStringLiteral("框距:"));
            },
            30000))
            << "no scan ended; the label says " << label(Control::FrameWidthLabel).toStdString();
        ASSERT_FALSE(program->state().closing) << "the scan did not find the frame";
        deadline.stop();
    }

    QStringList results() {
        QStringList out;
        for (const Control c : kResultLabels) {
            out << label(c);
        }
        return out;
    }

    // `picture` drawn at (left, top) of the canvas, as the screen shows it: each
    // picture pixel covers whole device pixels of one colour (no blur, no seam),
    // and pixels of one colour in the picture show in one colour. `shown` is a
    // rendering of `area` of `surface` at device pixels.
    void expectPixelExact(const char* where, QWidget* surface, const QImage& picture, int left,
                          int top) {
        SCOPED_TRACE(where);
        const qreal ratio = surface->devicePixelRatioF();
        ASSERT_EQ(ratio, std::round(ratio)) << "only whole scale factors map pixels exactly";
        const int r = static_cast<int>(ratio);
        const QRect area(overlay->canvas()->mapTo(surface, QPoint(left, top)), picture.size());
        const QImage shown = surface->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), picture.size() * r);
        QHash<QRgb, QRgb> shownFor;  // picture colour -> colour on the screen
        int wrong = 0;
        QString first;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb drawn = picture.pixel(x, y);
                const QRgb want = shownFor.value(drawn, shown.pixel(x * r, y * r));
                shownFor.insert(drawn, want);
                for (int dy = 0; dy < r; ++dy) {
                    for (int dx = 0; dx < r; ++dx) {
                        const QRgb got = shown.pixel(x * r + dx, y * r + dy);
                        if (got != want && wrong++ == 0) {
                            first = QStringLiteral(
                                        "picture pixel %1,%2 (%3): %4 shown, %5 "
                                        "elsewhere for the same colour")
                                        .arg(x)
                                        .arg(y)
                                        .arg(drawn, 6, 16)
                                        .arg(got, 6, 16)
                                        .arg(want, 6, 16);
                        }
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << first.toStdString();
        // The marker shows: as many colours as the picture has (a colour lost
        // in the blend would merge two).
        const QSet<QRgb> colours(shownFor.cbegin(), shownFor.cend());
        EXPECT_EQ(colours.size(), shownFor.size());
    }
    // On the canvas alone, and as the main window shows it over the game view.
    void expectSharp(const QImage& picture, int left, int top) {
        expectPixelExact("canvas", overlay->canvas(), picture, left, top);
        expectPixelExact("main window", main, picture, left, top);
    }

    static bool oneColour(const QImage& image) {
        if (image.isNull()) {
            return false;
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != image.pixel(0, 0)) {
                    return false;
                }
            }
        }
        return true;
    }

    app::OverlayLayer* overlay = nullptr;
};

TEST_F(DesktopSmoke, StartPageOverlayMarkingScanAndAttackWorkInsideTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start(rangeUrl()));
    // The start page: the practice range has drawn the fixed round.
    const std::optional<QVariant> frame =
        pageValue(QStringLiteral("window.rangeRound === undefined ? null"
                                 " : Number(document.getElementById('minimap').dataset.frame)"));
    ASSERT_TRUE(frame) << "the practice range did not draw its round";
    EXPECT_EQ(frame->toInt(), kFrame);
    EXPECT_TRUE(main->isVisible());
    ASSERT_TRUE(waitFor([&] { return shownFrameWidth() == kFrame; }, 30000))
        << "the view does not show the round's frame";
    // Drawn in software, the window stays a raster window with the view in it,
    // so a change repaints and sends only its own area.
    EXPECT_EQ(main->windowHandle()->surfaceType(), QSurface::RasterSurface);

    // The overlay shows when toggled, in its place.
    ASSERT_FALSE(overlay->isVisible());
    click(Control::OverlayToggleButton);
    ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
    expectOverlayDocked();

    // A left press on the overlay marks the player and draws its ring there; the
    // ring's anchor (6, 6) is on the pressed pixel.
    click(overlay->canvas(), QPoint(50, 60));
    ASSERT_TRUE(waitFor([&] { return program->state().aim.playerX == 50; }));
    EXPECT_EQ(program->state().aim.playerY, 60);
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    expectPixelExact("canvas", overlay->canvas(), opaque(locator::playerMarker()), 50 - 6, 60 - 6);

    // F3 inside the program: the scan finds the round's frame and both dots.
    ASSERT_NO_FATAL_FAILURE(scanWithF3());
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(kFrame));
    EXPECT_EQ(program->state().aim.frameWidth, kFrame);
    EXPECT_EQ(program->state().aim.distance, kTarget - kPlayer);
    const QStringList want = resultsFor(kFrame, kTarget - kPlayer);
    EXPECT_EQ(results(), want);
    EXPECT_TRUE(overlay->isVisible());
    expectOverlayDocked();

    // The 45° attack holds SPACE: the page sees one keydown, then one keyup, and
    // no repeats. (How long the hold is, is for the benchmark bench_executor_hold.)
    ASSERT_FALSE(label(Control::Power45Label).isEmpty());
    click(Control::Power45Attack);
    const std::optional<QVariant> held =
        pageValue(QStringLiteral("window.holds.length ? [window.holds.length, window.holds[0].ms,"
                                 " window.holds[0].repeats] : null"),
                  15000);
    ASSERT_TRUE(held) << "the page saw no SPACE hold";
    const QVariantList hold = held->toList();
    ASSERT_EQ(hold.size(), 3);
    EXPECT_EQ(hold[0].toInt(), 1);
    EXPECT_GT(hold[1].toDouble(), 0.0) << "the key went up before it went down";
    EXPECT_EQ(hold[2].toInt(), 0) << "key repeats reached the page";
}

// F3 reads the wind too, from the view's own picture, on every desktop: an
// outlined display with an arrow above, pointing away from the target.
TEST_F(DesktopSmoke, F3ReadsTheWindInsideTheProgram) {
    ASSERT_NO_FATAL_FAILURE(
        start(rangeUrl(QStringLiteral("&look=4"), QStringLiteral("-1.5")), kWindDisplay));
    click(Control::OverlayToggleButton);
    ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(scanWithF3());
    ASSERT_TRUE(waitFor([&] { return program->ui().text(Control::WindBox) == "-1.5"; }))
        << "the wind box says " << program->ui().text(Control::WindBox).toStdString();
    EXPECT_TRUE(program->ui().isChecked(Control::HeadWind));
    solver::AimState aim;
    aim.frameWidth = kFrame;
    aim.distance = kTarget - kPlayer;
    aim.wind = -1.5;
    EXPECT_EQ(results(), testing_support::resultsFor(aim));
}

// The minimap's last rows lie under the overlay as well: dots whose last row is
// the minimap's last one are found.
TEST_F(DesktopSmoke, DotsOnTheMinimapsLastRowAreFound) {
    ASSERT_NO_FATAL_FAILURE(start(rangeUrl(QStringLiteral("&playerRow=86&targetRow=86"))));
    ASSERT_NO_FATAL_FAILURE(scanWithF3());
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框距:%1").arg(kFrame));
    EXPECT_EQ(program->state().aim.distance, kTarget - kPlayer);
    EXPECT_EQ(results(), resultsFor(kFrame, kTarget - kPlayer));
}

// Over a plain white page, so that every pixel of the view under a marker is the
// same.
TEST_F(DesktopSmoke, MarkersShowPixelExactOnTheCanvasAndOverTheGameView) {
    ASSERT_NO_FATAL_FAILURE(start(QUrl(QStringLiteral("about:blank"))));
    // The page is on the screen under the marker's place, one colour throughout.
    // (Around where the marker goes: the overlay's place as a whole reaches past
    // the view.)
    const QRect underMarker(overlay->canvas()->mapToGlobal(QPoint(100, 20)), QSize(60, 50));
    ASSERT_TRUE(waitFor([&] { return oneColour(shownView(underMarker)); }, 30000));
    click(Control::OverlayToggleButton);
    ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
    // Frame-width mode: the edge marker, the picture with the most colours.
    click(Control::FrameWidthMode);
    ASSERT_TRUE(waitFor([&] { return program->ui().isChecked(Control::FrameWidthMode); }));
    click(overlay->canvas(), QPoint(120, 40));
    ASSERT_TRUE(waitFor([&] { return program->state().aim.frameLeftX == 120; }));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    const QImage edge = opaque(locator::edgeMarker());
    expectSharp(edge, 120 - 3, 40 - 5);
}

}  // namespace
