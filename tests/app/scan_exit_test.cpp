// Closing the main window while an F3 scan keeps looking for a frame that is not
// on the screen: the scan must give up, so that the program's event loop gets the
// quit request and returns, as it does in main() when the user closes the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "support/program_fixture.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using ScanExit = app_testing::ProgramTest;

TEST_F(ScanExit, ClosingTheMainWindowDuringAScanEndsTheScanAndTheEventLoop) {
    ASSERT_NO_FATAL_FAILURE(start(blankPage()));  // no frame, ever
    const unsigned long window =
        testing_support::xFindWindow(QStringLiteral("Morvath辅助登陆器(Vanzo)"));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(testing_support::waitFor(testing_support::postedEventsHandled()));

    // The scan runs inside the event loop below; these run inside its pumping.
    int passesSeen = 0;
    bool closeSent = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!program->state().scan.busy) {
            return;
        }
        // Let it run a few passes first, then close as the window's close button does.
        if (++passesSeen == 10) {
            testing_support::xCloseWindow(window);
            closeSent = true;
        }
    });
    // A scan that ignores the close keeps running, and the loop below never gets
    // control back: fail from inside its pumping and end the process.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "still running 20 s after F3; scan busy: " << program->state().scan.busy
                      << ", close sent: " << closeSent;
        std::fflush(stdout);
        std::_Exit(1);
    });
    poll.start();
    watchdog.start(20000);
    QTimer::singleShot(0, [] { testing_support::xKey("F3"); });

    const int code = QApplication::exec();
    poll.stop();
    watchdog.stop();

    EXPECT_TRUE(closeSent);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(program->state().scan.busy);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(program->overlay()->isVisible());
    // It gave up without finishing: nothing was written after "正在获取...".
    EXPECT_EQ(control<QLabel>(ui::Control::FrameWidthLabel)->text(), QStringLiteral("正在获取..."));
}

}  // namespace
