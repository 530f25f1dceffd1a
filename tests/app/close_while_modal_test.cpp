// The close request for the main window while a modal window blocks it, as every
// platform plugin hands it to Qt: X11's WM_DELETE_WINDOW, a Wayland compositor's
// xdg_toplevel close and Qt's own title bar all end in the same call. Qt drops such
// a request; the program closes anyway, the modal window with it. Runs on X, on
// weston and on mutter (native Wayland).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

#include "app/help_window.h"
#include "app/settings_window.h"
#include "support/program_fixture.h"
#include "support/wait.h"

namespace {

using testing_support::waitFor;

struct ModalCase {
    const char* label;
    bool help;  // else the settings
};

class CloseWhileModal : public app_testing::ProgramTest,
                        public testing::WithParamInterface<ModalCase> {};

TEST_P(CloseWhileModal, TheWindowSystemsCloseStillCloses) {
    launch(blankPage());
    // Shown, not active: weston's headless session activates no window.
    ASSERT_NO_FATAL_FAILURE(waitUntilShown());

    bool requested = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (requested || !modal || !modal->windowHandle() || !modal->windowHandle()->isExposed()) {
            return;
        }
        const bool expected = GetParam().help
                                  ? qobject_cast<app::HelpWindow*>(modal) != nullptr
                                  : qobject_cast<app::SettingsWindow*>(modal) != nullptr;
        ASSERT_TRUE(expected) << modal->objectName().toStdString();
        requested = true;
        // What the platform plugin does with the window system's request.
        QWindowSystemInterface::handleCloseEvent(main->windowHandle());
    });
    poll.start();
    if (GetParam().help) {
        // Through the window's own entry, as a real press; Wayland's headless
        // sessions have no input devices.
        QWidget* button = program->ui().widget(ui::Control::HelpButton);
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(main, button->rect().center()));
    } else {
        QTimer::singleShot(0, program.get(), [this] { program->openSettings(); });
    }
    EXPECT_TRUE(waitFor(
        [&] { return requested && !main->isVisible() && !QApplication::activeModalWidget(); },
        15000));
    EXPECT_TRUE(program->state().closing);
}

INSTANTIATE_TEST_SUITE_P(Modal, CloseWhileModal,
                         testing::Values(ModalCase{"Help", true}, ModalCase{"Settings", false}),
                         [](const auto& i) { return std::string(i.param.label); });

}  // namespace
