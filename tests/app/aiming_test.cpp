// The aiming controls driven with real X input: presses on the overlay's canvas,
// slider keys and typing into the wind box, checked on the result labels, the
// canvas's retained image and the keyboard focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QWebEngineView>
#include <QWindow>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <utility>

#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "locator/marking.h"
#include "solver/shot_solver.h"
#include "support/program_fixture.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/canvas.h"
#include "ui/qt_ui.h"
#include "ui/shot_controls.h"

namespace {

using testing_support::waitFor;

using ui::Control;
using ui::Window;

class Aiming : public app_testing::ProgramTest {
protected:
    // The wind box's pause before it hands the keys back: longer than any test
    // that does not wait for it runs.
    virtual std::chrono::milliseconds typingPause() const { return std::chrono::minutes(10); }

    void SetUp() override {
        app::Config config;
        config.windTypingPause = typingPause();
        ASSERT_NO_FATAL_FAILURE(startOnPage(QUrl(QStringLiteral("about:blank")), config));
        // The page notes the keys it sees.
        ASSERT_TRUE(pageValue(QStringLiteral(
            "window.seenKeys = []; addEventListener('keydown', e => seenKeys.push(e.key), true);"
            " true")));
        program->ui().setVisible(Window::OverlayWindow, true);
        overlay = program->overlay();
        ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    }
    QStringList results() {
        QStringList out;
        for (const Control n : ui::kShotResultLabels) {
            out << label(n);
        }
        return out;
    }
    void press(int x, int y, int button) {
        const QPoint p = overlay->canvas()->mapToGlobal(QPoint(x, y));
        testing_support::xClick(p.x(), p.y(), button);
    }
    void clickOn(Control c) {
        auto* w = control(c);
        const QPoint p = w->mapToGlobal(w->rect().center());
        testing_support::xClick(p.x(), p.y());
    }
    bool gameViewHasFocus() {
        QWidget* f = main->focusWidget();
        QWebEngineView* view = main->gameView();
        return f && (f == view || f == view->focusProxy());
    }
    // Whether the game's page has seen a keydown of `key` (a KeyboardEvent key
    // name), waiting until it has; the page notes its keys from the start.
    bool pageSawKey(const char* key) {
        return pageValue(QStringLiteral("window.seenKeys && window.seenKeys.includes('%1')"
                                        " ? true : null")
                             .arg(QLatin1String(key)),
                         5000)
            .has_value();
    }
    // Player and target 150 apart over a frame 100 wide: the high-throw angle is
    // 75 + 2 × wind.
    void aimAtDistance150() {
        solver::AimState& aim = program->state().aim;
        aim.frameWidth = 100;
        aim.playerX = 50;  // both marked: results are computed only for a whole aim
        aim.targetX = 200;
        aim.distance = 150;
    }
    // Empties the wind box, clicks into it and types each key through the X server,
    // waiting for the text the box then shows.
    void typeIntoEmptyWindBox(std::initializer_list<std::pair<const char*, const char*>> keys) {
        auto* wind = control<QLineEdit>(Control::WindBox);
        program->ui().setText(Control::WindBox, QString());
        clickOn(Control::WindBox);
        ASSERT_TRUE(waitFor([&] { return wind->hasFocus(); }));
        for (const auto& [key, shown] : keys) {
            testing_support::xKey(key);
            // An ignored key changes nothing: the next one shows that it was handled.
            if (*shown) {
                ASSERT_TRUE(waitFor([&] { return wind->text() == QString::fromUtf8(shown); }))
                    << key << " gave " << wind->text().toStdString();
            }
        }
    }
    bool isWhite(int x, int y) {
        return overlay->canvas()->image().pixelColor(x, y) == QColor(Qt::white);
    }

    app::OverlayLayer* overlay = nullptr;
};

TEST_F(Aiming, MeasureTheFrameThenMarkPlayerAndTargetByMouse) {
    clickOn(Control::FrameWidthMode);
    ASSERT_TRUE(waitFor([&] { return program->ui().isChecked(Control::FrameWidthMode); }));

    press(50, 60, 1);
    ASSERT_TRUE(waitFor([&] { return program->state().aim.frameLeftX == 50; }));
    EXPECT_FALSE(isWhite(50, 60));  // the edge marker's stroke covers the pressed point

    press(150, 60, 3);
    ASSERT_TRUE(waitFor([&] { return program->state().aim.frameWidth == 100; }));
    EXPECT_EQ(label(Control::FrameWidthLabel), QStringLiteral("框宽:100"));
    // Position mode at once; the edge markers go half a second later, and nothing
    // waits for them meanwhile.
    EXPECT_TRUE(program->ui().isChecked(Control::PositionMode));
    EXPECT_TRUE(waitFor([&] { return isWhite(50, 60) && isWhite(150, 60); }));
    EXPECT_FALSE(program->ui().isChecked(Control::FrameWidthMode));
    EXPECT_TRUE(gameViewHasFocus());

    press(100, 60, 1);
    ASSERT_TRUE(waitFor([&] { return program->state().aim.playerX == 100; }));
    EXPECT_EQ(results(), QStringList(8, QString()));  // no target yet: nothing computed
    press(250, 70, 3);
    ASSERT_TRUE(waitFor([&] { return program->state().aim.targetX == 250; }));
    EXPECT_EQ(program->state().aim.distance, 150);
    EXPECT_EQ(results(), (QStringList{"75", "60", "30", "71", "70", "60", "58", "61"}));
    // Both rings are on the canvas: the ring's top row runs through (x, y - 6).
    EXPECT_FALSE(isWhite(100, 54));
    EXPECT_FALSE(isWhite(250, 64));
    EXPECT_TRUE(isWhite(100, 60));  // the marked point lies in the ring's hole
    EXPECT_TRUE(gameViewHasFocus());

    // The markers stay through hiding and showing the overlay.
    program->ui().setVisible(Window::OverlayWindow, false);
    ASSERT_TRUE(waitFor([&] { return !overlay->isVisible(); }));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    program->ui().setVisible(Window::OverlayWindow, true);
    ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    EXPECT_FALSE(isWhite(100, 54));
}

// The edges' delayed clear never takes a mark made after it was asked for. (Asked
// for at once here, so that a clear still pending would have run in the events
// handled before the check.)
TEST_F(Aiming, ADelayedClearGivesWayToAMarkMadeMeanwhile) {
    press(100, 60, 1);
    ASSERT_TRUE(waitFor([&] { return program->state().aim.playerX == 100; }));
    ASSERT_FALSE(isWhite(100, 54));
    program->ui().clearCanvasAfter(0);
    locator::overlayLeftClick(program->state().aim, program->ui(), 120, 60);
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(isWhite(120, 54));
    // Left alone, it clears.
    program->ui().clearCanvasAfter(0);
    EXPECT_TRUE(waitFor([&] { return isWhite(120, 54); }));
}

TEST_F(Aiming, SliderKeysRecomputeAndHandTheFocusToTheGame) {
    aimAtDistance150();

    auto* slider = control<QSlider>(Control::WindSlider);
    slider->setFocus();
    ASSERT_TRUE(waitFor([&] { return slider->hasFocus(); }));
    testing_support::xKey("Right");
    ASSERT_TRUE(waitFor([&] { return slider->sliderPosition() == 2; }));
    EXPECT_EQ(program->ui().text(Control::WindBox), QStringLiteral("0.1"));
    EXPECT_TRUE(gameViewHasFocus());

    clickOn(Control::HeadWind);
    ASSERT_TRUE(waitFor([&] { return program->ui().text(Control::WindBox) == "-0.1"; }));
    slider->setFocus();
    ASSERT_TRUE(waitFor([&] { return slider->hasFocus(); }));
    testing_support::xKey("Page_Up");  // a page step: five positions
    ASSERT_TRUE(waitFor([&] { return slider->sliderPosition() == 7; }));
    EXPECT_EQ(program->ui().text(Control::WindBox), QStringLiteral("-0.6"));
    // The key moved the slider and handed the focus to the game view, so a
    // second key no longer reaches the slider.
    EXPECT_TRUE(gameViewHasFocus());
    testing_support::xKey("Right");
    ASSERT_TRUE(pageSawKey("ArrowRight"));
    EXPECT_EQ(slider->sliderPosition(), 7);
}

// A player types the wind key by key between turns: every key lands in the box, the
// results and the direction buttons follow each one, and the game sees none of them.
// Return, or Tab, gives the keys back to the game.
TEST_F(Aiming, TypedWindStaysInTheBoxUntilReturnOrTab) {
    aimAtDistance150();
    auto* wind = control<QLineEdit>(Control::WindBox);
    ASSERT_NO_FATAL_FAILURE(typeIntoEmptyWindBox({{"a", ""},  // ignored: no change
                                                  {"minus", "-"},
                                                  {"1", "-1"},
                                                  {"period", "-1."},
                                                  {"0", "-1.0"}}));
    EXPECT_TRUE(wind->hasFocus());
    EXPECT_TRUE(program->ui().isChecked(Control::HeadWind));
    EXPECT_FALSE(program->ui().isChecked(Control::TailWind));
    EXPECT_EQ(results(), (QStringList{"73", "58", "28", "72", "71", "61", "59", "62"}));

    testing_support::xKey("Return");
    ASSERT_TRUE(waitFor([&] { return gameViewHasFocus(); }));
    testing_support::xKey("space");
    ASSERT_TRUE(pageSawKey(" "));
    EXPECT_EQ(wind->text(), QStringLiteral("-1.0"));
    EXPECT_EQ(pageValue(QStringLiteral("seenKeys.filter(k => 'a-1.0'.includes(k)).join(',')")),
              QVariant(QString()));

    // With 逆风 selected, a typed tail wind selects 顺风.
    ASSERT_NO_FATAL_FAILURE(typeIntoEmptyWindBox({{"1", "1"}}));
    EXPECT_TRUE(program->ui().isChecked(Control::TailWind));
    EXPECT_FALSE(program->ui().isChecked(Control::HeadWind));
    EXPECT_EQ(results(), (QStringList{"77", "62", "32", "70", "69", "59", "57", "60"}));
    testing_support::xKey("Tab");
    ASSERT_TRUE(waitFor([&] { return gameViewHasFocus(); }));
    testing_support::xKey("2");  // goes to the game, not the box
    ASSERT_TRUE(pageSawKey("2"));
    EXPECT_EQ(wind->text(), QStringLiteral("1"));
}

class AimingWithAShortPause : public Aiming {
protected:
    std::chrono::milliseconds typingPause() const override {
        return std::chrono::milliseconds(300);
    }
};

// Without Return or Tab, a pause after the last key gives the keys back, so SPACE
// reaches the game without a click.
TEST_F(AimingWithAShortPause, ThePauseAfterTypingHandsTheKeysToTheGame) {
    aimAtDistance150();
    ASSERT_NO_FATAL_FAILURE(typeIntoEmptyWindBox({{"3", "3"}}));
    ASSERT_TRUE(waitFor([&] { return gameViewHasFocus(); }));
    testing_support::xKey("space");
    ASSERT_TRUE(pageSawKey(" "));
    EXPECT_EQ(control<QLineEdit>(Control::WindBox)->text(), QStringLiteral("3"));
}

}  // namespace
