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
