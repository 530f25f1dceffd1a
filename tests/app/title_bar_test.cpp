// Every window carries a title bar where the desktop has one: the window
// manager's frame under X, and Qt's own decoration on a Wayland compositor that
// leaves decorations to its clients (mutter, weston). Without it a window cannot be
// moved, minimised or closed with the mouse. Runs under openbox, weston and mutter,
// natively and through XWayland; a bare X server draws none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/program.h"
#include "support/program_fixture.h"
#include "support/wait.h"
#include "ui/qt_ui.h"

namespace {

using testing_support::waitFor;

// Taller than any border alone: a bar with the caption and its buttons.
constexpr int kTitleBarAtLeast = 10;

std::string margins(const QWidget* w) {
    const QMargins m = w->windowHandle()->frameMargins();
    return QStringLiteral("frame %1,%2,%3,%4")
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom())
        .toStdString();
}

bool hasTitleBar(const QWidget* w) {
    return w->windowHandle() && w->windowHandle()->isExposed() &&
           w->windowHandle()->frameMargins().top() >= kTitleBarAtLeast;
}

class TitleBar : public app_testing::ProgramTest {};

TEST_F(TitleBar, TheMainWindowHelpAndSettingsHaveOne) {
    app::Config config;
    config.startPage = QUrl(QStringLiteral("about:blank"));
    launch(config);
    // Shown, not active: weston's headless session activates no window.
    ASSERT_NO_FATAL_FAILURE(waitUntilShown());
    EXPECT_TRUE(waitFor([&] { return hasTitleBar(main); }, 10000)) << margins(main);
    // The frame adds to the panel and the view; it takes nothing from them.
    EXPECT_EQ(main->size(), QSize(1005, 700));

    bool checked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* help = qobject_cast<app::HelpWindow*>(QApplication::activeModalWidget());
        if (!help) {
            return;
        }
        poll.stop();
        EXPECT_TRUE(waitFor([&] { return hasTitleBar(help); }, 10000)) << margins(help);
        checked = true;
        help->reject();
    });
    poll.start();
    // Through the window's own entry, as a real press; Wayland's headless
    // sessions have no input devices.
    QWidget* button = program->ui().widget(ui::Control::HelpButton);
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(main, button->rect().center()));
    EXPECT_TRUE(waitFor([&] { return checked && !QApplication::activeModalWidget(); }, 15000));

    // The settings, too.
    bool settingsChecked = false;
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        EXPECT_TRUE(waitFor([&] { return hasTitleBar(&w); }, 10000)) << margins(&w);
        settingsChecked = true;
        w.reject();
    }));
    EXPECT_TRUE(settingsChecked);
}

}  // namespace

namespace {

// Runs `seen` after each event of `type` that `watched` gets, while it lives.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_) {
            seen_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

// The maximise button of Qt's own title bar (on weston and mutter) asks the window
// for the maximised state, as this does. A window that cannot grow must answer the
// compositor with the size it gives, or the compositor ends the program (weston
// does): it stays alive and goes back to normal at its own size. The way there is
// seen: the compositor's maximised size, then its answer to the way back (which it
// would not send to a client it had ended). Wayland only (see CMakeLists.txt).
class QtTitleBar : public TitleBar {};

TEST_F(QtTitleBar, ItsMaximiseButtonNeverEndsTheProgram) {
    app::Config config;
    config.startPage = QUrl(QStringLiteral("about:blank"));
    launch(config);
    ASSERT_NO_FATAL_FAILURE(waitUntilShown());
    for (int round = 0; round < 2; ++round) {
        QSize largest;
        EventWatch sizes(main, QEvent::Resize, [&] { largest = largest.expandedTo(main->size()); });
        main->windowHandle()->setWindowStates(Qt::WindowMaximized);
        ASSERT_TRUE(waitFor([&] {
            return largest.height() > 700 &&
                   main->windowHandle()->windowStates() == Qt::WindowNoState &&
                   main->size() == QSize(1005, 700) && main->minimumSize() == main->maximumSize();
        })) << round
            << " largest " << largest.width() << "x" << largest.height();
    }
    EXPECT_TRUE(main->windowHandle()->isExposed());
}

}  // namespace
