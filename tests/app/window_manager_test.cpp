// The real program under a real desktop's window manager and compositing manager
// (run by scripts/with-wm.sh): what the window manager does to the windows must
// not lose the main window, move the overlay off its place or leave F3 with a
// scan that never ends. Input goes through the X server, the window manager's
// requests as a taskbar sends them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <optional>
#include <ostream>

#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "support/program_fixture.h"
#include "support/qstring_print.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/qt_ui.h"

namespace {

using testing_support::waitFor;

using ui::Control;
using ui::Window;

class WindowManager : public app_testing::ProgramTest {
protected:
    void start(const QString& page) {
        app::Config config;
        config.startPage = QUrl(page);
        ASSERT_NO_FATAL_FAILURE(ProgramTest::start(config));
        overlay = program->overlay();
        ASSERT_TRUE(overlay);
    }

    // The round the practice range shows, once it has drawn one: its number and
    // frame width.
    std::optional<std::pair<int, int>> round() {
        const std::optional<QVariant> v = pageValue(
            QStringLiteral("window.rangeRound === undefined ? null : [window.rangeRound.number,"
                           " Number(document.getElementById('minimap').dataset.frame)]"));
        if (!v || v->toList().size() != 2) {
            return std::nullopt;
        }
        return std::make_pair(v->toList()[0].toInt(), v->toList()[1].toInt());
    }

    // Whether the X server shows the main window: the window manager has it
    // mapped (a minimised window is unmapped).
    bool mainMappedOnServer() {
        return testing_support::xMappedWindowsOfProcess(QCoreApplication::applicationPid())
            .contains(static_cast<unsigned long>(main->winId()));
    }

    void expectOverlayShownAndDocked() {
        EXPECT_TRUE(overlay->isVisible());
        expectOverlayDocked();
    }

    app::OverlayLayer* overlay = nullptr;
};

TEST_F(WindowManager, MinimisingAndRestoringAfterF3BringsBackTheWindowAndTheOverlay) {
    ASSERT_NO_FATAL_FAILURE(
        start(QStringLiteral("qrc:/start/index.html?player=40&target=130&frame=60&view=30")));
    ASSERT_TRUE(round());
    ASSERT_TRUE(waitFor([&] { return shownFrameWidth() == 60; }, 30000))
        << "the view does not show the round's frame";
    program->ui().setVisible(Window::OverlayWindow, true);
    ASSERT_EQ(pressF3(), QStringLiteral("框距:60"));

    testing_support::xMinimise(main->winId());
    ASSERT_TRUE(waitFor([&] { return main->isMinimized() && !mainMappedOnServer(); }))
        << "the window manager did not minimise the main window";

    testing_support::xActivate(main->winId());
    ASSERT_TRUE(waitFor([&] {
        return !main->isMinimized() && mainMappedOnServer() && main->windowHandle()->isExposed();
    })) << "the main window did not come back";
    // It stays back: nothing minimises it again once it is restored. The window
    // manager handles requests in order, so once it has given the focus to the
    // window for a second activation, whatever it still had to do for the first
    // one is done; then the program handles what it was told.
    testing_support::xActivate(main->winId());
    ASSERT_TRUE(waitFor([&] { return main->isActiveWindow(); }));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(mainMappedOnServer());
    expectOverlayShownAndDocked();
    // The overlay is no window of its own that the window manager could keep
    // minimised or float above other programs: the main window is all there is.
    EXPECT_EQ(testing_support::xMappedWindowsOfProcess(QCoreApplication::applicationPid()),
              QList<unsigned long>{static_cast<unsigned long>(main->winId())});

    // And the aid works on as before.
    EXPECT_EQ(pressF3(), QStringLiteral("框距:60"));
    expectOverlayShownAndDocked();
}

TEST_F(WindowManager, EveryF3AfterNewRoundsFindsTheRoundsFrame) {
    // A fixed series of rounds: the frame width changes every few rounds and the
    // minimap's view follows the player.
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("qrc:/start/index.html?round=1")));
    std::optional<std::pair<int, int>> shown = round();
    ASSERT_TRUE(shown);
    program->ui().setVisible(Window::OverlayWindow, true);
    program->ui().focusGameView();
    constexpr int kRounds = 15;
    for (int i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(i);
        // 新一局 by its key, in the game view (where every scan leaves the focus).
        const int before = shown->first;
        testing_support::xKey("n");
        ASSERT_TRUE(waitFor([&] { return (shown = round()) && shown->first == before + 1; }))
            << "the page did not start a new round";
        // The new round's frame is on the screen.
        ASSERT_TRUE(waitFor([&] { return shownFrameWidth() == shown->second; }, 30000))
            << "the view does not show round " << shown->first;

        const QString got = pressF3();
        ASSERT_FALSE(got.isEmpty()) << "the scan did not end in round " << shown->first;
        // The width, then perhaps the name of a dot the round keeps off the minimap.
        EXPECT_EQ(got.section(QLatin1Char(' '), 0, 0), QStringLiteral("框距:%1").arg(shown->second))
            << "round " << shown->first;
        expectOverlayShownAndDocked();
    }
}

// openbox's private configuration (scripts/with-wm.sh), rewritten with a large
// title font for as long as this lives, then put back; openbox reads it again
// each time.
class LargeTitleFont {
public:
    explicit LargeTitleFont(const QString& rcPath) : path_(rcPath) {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) {
            return;
        }
        original_ = file.readAll();
        QString rc = QString::fromUtf8(original_);
        // Every title font (active and inactive window) at 20 points.
        static const QRegularExpression title(
            QStringLiteral("<font place=\"(?:Active|Inactive)Window\">\\s*<name>[^<]*</name>"
                           "\\s*<size>(\\d+)</size>"));
        QList<QRegularExpressionMatch> sizes;
        for (auto it = title.globalMatch(rc); it.hasNext();) {
            sizes.prepend(it.next());
        }
        for (const QRegularExpressionMatch& m : sizes) {  // from the back: places stay valid
            rc.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("20"));
        }
        applied_ = sizes.size() == 2 && write(rc.toUtf8());
    }
    ~LargeTitleFont() {
        if (!original_.isEmpty()) {
            write(original_);
        }
    }
    bool applied() const { return applied_; }

private:
    bool write(const QByteArray& rc) {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(rc) != rc.size()) {
            return false;
        }
        file.close();
        return QProcess::execute(QStringLiteral("openbox"), {QStringLiteral("--reconfigure")}) == 0;
    }

    QString path_;
    QByteArray original_;
    bool applied_ = false;
};

// The window manager's frame adds to the panel and the view, and the window
// offers no maximise: it cannot grow. (openbox still draws a disabled maximise
// button unless its theme hides disabled ones; the allowed actions are what the
// program's hints decide.)
TEST_F(WindowManager, FrameAddsToTheClientAreaAndNoMaximiseIsOffered) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("about:blank")));
    ASSERT_TRUE(waitFor([&] { return main->frameGeometry().size() != main->size(); }, 10000))
        << "no frame drawn";
    EXPECT_EQ(main->size(), QSize(1005, 700));
    QStringList actions;
    ASSERT_TRUE(waitFor([&] {
        actions = testing_support::xAtomNames(main->winId(), "_NET_WM_ALLOWED_ACTIONS");
        return !actions.isEmpty();
    }));
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")))
        << actions.join(u' ').toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")))
        << actions.join(u' ').toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")))
        << actions.join(u' ').toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT")))
        << actions.join(u' ').toStdString();
}

// A title bar much taller than 30 pixels: the overlay lies over the same rows of
// the game view as under a 30-pixel one, so the minimap's frame down to its last
// row and both dots are under it, and F3 finds them.
TEST_F(WindowManager, TallTitleBarLeavesTheMinimapUnderTheOverlay) {
    const QString rc = qEnvironmentVariable("MORVATH_OPENBOX_RC");
    ASSERT_FALSE(rc.isEmpty()) << "runs under scripts/with-wm.sh";
    LargeTitleFont font(rc);
    ASSERT_TRUE(font.applied()) << "openbox did not take the large title font";

    ASSERT_NO_FATAL_FAILURE(
        start(QStringLiteral("qrc:/start/index.html?player=40&target=130&frame=60&view=30")));
    ASSERT_TRUE(
        waitFor([&] { return main->geometry().top() - main->frameGeometry().top() > 36; }, 10000))
        << "title bar " << main->geometry().top() - main->frameGeometry().top();
    ASSERT_TRUE(round());
    // The page's first frame is on the screen.
    ASSERT_TRUE(waitFor([&] { return shownFrameWidth() == 60; }, 30000));
    program->ui().setVisible(Window::OverlayWindow, true);
    ASSERT_TRUE(waitFor([&] { return overlay->isVisible(); }));
    expectOverlayDocked();

    // The minimap's frame (its lines end at minimap row 82) and the dots, on the screen.
    const std::optional<QVariant> v = pageValue(QStringLiteral(
        "(() => { const m = document.getElementById('minimap');"
        " const r = m.getBoundingClientRect();"
        " return [r.left, r.top, Number(m.dataset.playerRow), Number(m.dataset.targetRow)]; })()"));
    ASSERT_TRUE(v && v->toList().size() == 4);
    const QVariantList info = v->toList();
    const QPoint minimap = main->gameView()->mapToGlobal(
        QPoint(qRound(info[0].toDouble()), qRound(info[1].toDouble())));
    const QRect o = program->ui().frame(Window::OverlayWindow);
    const int lowest = std::max({82, info[2].toInt() + 3, info[3].toInt() + 3});
    EXPECT_LE(o.top(), minimap.y());
    EXPECT_GE(o.bottom(), minimap.y() + lowest) << "rows of the minimap left out of the scan";

    EXPECT_EQ(pressF3(), QStringLiteral("框距:60"));
    EXPECT_EQ(program->state().aim.distance, 130 - 40);
    expectOverlayShownAndDocked();
}

}  // namespace
