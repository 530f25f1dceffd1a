#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "app/settings_window.h"
#include "locator/scan_image.h"
#include "locator/scan_pass.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/qt_ui.h"
#include "ui/web_view_capture.h"

// The real program with its windows on the X server, for tests that drive it the
// way a user does.
namespace app_testing {

class ProgramTest : public ::testing::Test {
protected:
    // The program goes first, before what a test's own fixture keeps for it (a
    // portal double, a folder).
    void TearDown() override { program.reset(); }

    // The shipped configuration, but with an empty game view.
    static app::Config blankPage() {
        app::Config config;
        config.startPage = QUrl(QStringLiteral("about:blank"));
        return config;
    }

    // Creates and starts the program: its main window opens.
    void launch(app::Config config) {
        program = std::make_unique<app::Program>(std::move(config));
        program->start();
        main = program->mainWindow();
    }

    // Waits until the main window is on the screen and its game view has started.
    void waitUntilShown() {
        ASSERT_TRUE(testing_support::waitFor([&] {
            return main->windowHandle() && main->windowHandle()->isExposed() &&
                   program->gameViewStarted();
        }));
    }

    // Gives the main window the input focus, as a click on it would.
    void activate() {
        main->activateWindow();
        ASSERT_TRUE(testing_support::waitFor([&] { return main->isActiveWindow(); }));
    }

    // Launches the program and waits until its main window is shown and active.
    void start(app::Config config) {
        launch(std::move(config));
        ASSERT_NO_FATAL_FAILURE(waitUntilShown());
        ASSERT_NO_FATAL_FAILURE(activate());
    }

    // Launches the program on `page` (with `config` for the rest) and waits until
    // the page has loaded and the main window is shown and active.
    void startOnPage(const QUrl& page, app::Config config = {}) {
        config.startPage = page;
        launch(std::move(config));
        bool loaded = false;
        // Only this load: a later one must not write to this frame's `loaded`.
        const QMetaObject::Connection once = QObject::connect(
            main->gameView(), &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
        const bool shown = testing_support::waitFor(
            [&] { return loaded && main->windowHandle()->isExposed(); }, 30000);
        QObject::disconnect(once);
        ASSERT_TRUE(shown);
        ASSERT_NO_FATAL_FAILURE(activate());
    }

    // The widget of control `c` as the program's window interface holds it; null
    // if it is no T.
    template <typename T = QWidget>
    T* control(ui::Control c) const {
        return qobject_cast<T*>(program->ui().widget(c));
    }

    // A key press and release as the window system hands them to the focused
    // window, inside the process: where a key is grabbed by another client (or a
    // headless session has no keyboard), input through the server cannot reach it.
    static void keyIntoTheWindow(Qt::Key key, const QString& text = {}) {
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_TRUE(window);
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }

    // The text that label `c` shows now.
    QString label(ui::Control c) const {
        const QLabel* shown = control<QLabel>(c);
        return shown ? shown->text() : QString();
    }

    // Presses F3 through the X server and waits for the scan to end with the
    // frame width label, which it returns. A scan still running after `ms` is
    // stopped (as closing the window does) and gives an empty text.
    QString pressF3(int ms = 20000) {
        using ui::Control;
        program->ui().setText(Control::FrameWidthLabel, QStringLiteral("-"));
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] { program->state().closing = true; });
        deadline.start(ms);
        testing_support::xKey("F3");
        const bool ended = testing_support::waitFor(
            [&] {
                return !program->state().scan.busy &&
                       label(Control::FrameWidthLabel).startsWith(QStringLiteral("框距:"));
            },
            ms + 2000);
        if (!ended || program->state().closing) {
            program->state().closing = false;
            return {};
        }
        return label(Control::FrameWidthLabel);
    }

    // The value of a page expression; nullopt when the page gave none (null or
    // undefined) within `ms`. The page is asked again each time it answers with
    // none; each answer lands in a record of its own, so that one arriving late
    // has somewhere to go.
    std::optional<QVariant> pageValue(const QString& expression, int ms = 30000) {
        struct Answer {
            bool arrived = false;
            QVariant value;
        };
        std::shared_ptr<Answer> asked;
        auto ask = [&] {
            asked = std::make_shared<Answer>();
            main->gameView()->page()->runJavaScript(expression,
                                                    [answer = asked](const QVariant& v) {
                                                        answer->arrived = true;
                                                        answer->value = v;
                                                    });
        };
        ask();
        const bool answered = testing_support::waitFor(
            [&] {
                if (!asked->arrived) {
                    return false;
                }
                if (asked->value.isValid() && !asked->value.isNull()) {
                    return true;
                }
                ask();
                return false;
            },
            ms);
        return answered ? std::optional<QVariant>(asked->value) : std::nullopt;
    }

    // The overlay's docked top on the screen: 2 rows above the game view's top,
    // which is 118 below the main window's outer top under a 30-pixel title bar.
    int dockedOverlayTop() const { return main->gameView()->mapToGlobal(QPoint(0, 0)).y() - 2; }

    // What the game view shows now in `area` (logical screen coordinates), read
    // by rendering the view once, as a scan does before the view's first frame:
    // the condition that a change of the page has reached the screen.
    QImage shownView(const QRect& area) const {
        ui::WebViewCapture capture(main->gameView());
        return capture.grab(area);
    }

    // One scan pass over what the view shows under the overlay's docked place.
    locator::ScanValues scanOfShownView() const {
        const QRect area = program->overlay()->scanArea();
        const QImage shot = shownView(area);
        locator::ScanValues values;
        if (!shot.isNull()) {
            locator::scanPass(locator::ImageView(shot.constBits(), shot.width(), shot.height(),
                                                 shot.bytesPerLine(), shot.devicePixelRatio()),
                              area.width(), area.height(), values);
        }
        return values;
    }

    // The frame width a scan would find in what the view shows now; 0 for none.
    int shownFrameWidth() const { return locator::widthRule(scanOfShownView()); }

    // The overlay lies on its docked place, drawn in the main window's own
    // surface (no window system places a separate window exactly, and a Wayland
    // compositor places none where asked): over the same rows of the game view
    // whatever the title bar, its right edge on the main window's inside right
    // edge (a layer cannot reach into a frame that the window manager or Qt's
    // decoration draws).
    void expectOverlayDocked() {
        const app::OverlayLayer* overlay = program->overlay();
        EXPECT_EQ(overlay->window(), main) << "the overlay is a window of its own";
        const QRect m = program->ui().frame(ui::Window::MainWindow);
        const QRect o = program->ui().frame(ui::Window::OverlayWindow);
        EXPECT_EQ(o.top(), dockedOverlayTop());
        if (main->geometry().top() - m.top() == 30) {
            EXPECT_EQ(o.top(), m.top() + 118);
        }
        EXPECT_EQ(o.left() + o.width(), main->mapToGlobal(QPoint(main->width(), 0)).x());
    }

    // Opens the settings window with `open` (a call that returns once it closed;
    // the program's own openSettings unless given) and runs `act` on it from inside
    // its event loop, once it is on the screen. `act` closes it; one left open after
    // `ms` is cancelled so that the test can go on, and counts as a failure. True
    // when `act` ran and the window closed by itself.
    bool inSettings(const std::function<void(app::SettingsWindow&)>& act,
                    std::function<void()> open = {}, int ms = 30000) {
        if (!open) {
            open = [this] { program->openSettings(); };
        }
        bool ran = false;
        bool cancelled = false;
        QTimer poll;
        poll.setInterval(20);
        QElapsedTimer since;
        since.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<app::SettingsWindow*>(QApplication::activeModalWidget());
            if (window && ran && since.elapsed() > ms) {
                cancelled = true;
                window->reject();
            }
            if (!window || ran || !window->windowHandle() || !window->windowHandle()->isExposed()) {
                return;
            }
            ran = true;
            act(*window);
        });
        poll.start();
        QTimer::singleShot(0, open);
        return testing_support::waitFor(
                   [&] {
                       return ran && !qobject_cast<app::SettingsWindow*>(
                                         QApplication::activeModalWidget());
                   },
                   ms + 5000) &&
               ran && !cancelled;
    }

    std::unique_ptr<app::Program> program;
    app::MainWindow* main = nullptr;
};

}  // namespace app_testing
