// Closing the main window while a login or the game page entry waits for a service
// that drips its answer (one byte now and then, never quite done), or for a portal
// that sends header lines without end: the request is ended, nothing more is shown,
// and the program's event loop returns 0, as it does in main() when the user closes
// the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "app/program.h"
#include "support/header_flood.h"
#include "support/portal_double.h"
#include "support/portal_double_config.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/qt_ui.h"

namespace {

using portal_testing::PortalDouble;
using testing_support::waitFor;

struct Case {
    const char* label;
    enum { Login, GamePage, PortalHeaders } during;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }
};

// Starts `program` and waits until its main window is shown and active; its X
// window, 0 when there is none.
unsigned long startAndFindWindow(app::Program& program) {
    program.start();
    app::MainWindow* main = program.mainWindow();
    if (!waitFor([&] { return main->windowHandle() && main->windowHandle()->isExposed(); })) {
        return 0;
    }
    main->activateWindow();
    if (!waitFor([&] { return main->isActiveWindow(); })) {
        return 0;
    }
    return testing_support::xFindWindow(QStringLiteral("Morvath辅助登陆器(Vanzo)"));
}

// Clicks `button` through the X server and runs the event loop until the program
// ends, calling `poll` every 20 ms meanwhile; returns the loop's exit code. A program
// still running after 20 s fails the test from inside the loop (`state` says what
// had happened) and ends the process.
int clickAndRunToTheEnd(QWidget* button, const std::function<void()>& poll,
                        const std::function<std::string()>& state) {
    QTimer poller;
    poller.setInterval(20);
    QObject::connect(&poller, &QTimer::timeout, poll);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "still running 20 s after the click; " << state();
        std::fflush(stdout);
        std::_Exit(1);
    });
    poller.start();
    watchdog.start(20000);
    const QPoint c = button->mapToGlobal(button->rect().center());
    QTimer::singleShot(0, [c] { testing_support::xClick(c.x(), c.y()); });
    return QApplication::exec();
}

class CloseDuringRequest : public testing::TestWithParam<Case> {};

TEST_P(CloseDuringRequest, EndsTheRequestAndTheProgramExitsZero) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PortalDouble server;
    // Slow enough that neither answer could finish within the watchdog's time.
    server.dripIntervalMs = 500;
    const auto during = GetParam().during;
    if (during == Case::Login) {
        server.loginHostile = PortalDouble::Hostile::Drip;
    } else if (during == Case::GamePage) {
        server.gamePageHostile = PortalDouble::Hostile::Drip;
    }
    portal_testing::HeaderFlood flood(portal_testing::HeaderFlood::Kind::Drip);
    app::Config config = app_testing::portalDoubleConfig(server, folder.path());
    if (during == Case::PortalHeaders) {
        config.gamePortalHost = flood.host();
    }
    app::Program program(config);
    const unsigned long window = startAndFindWindow(program);
    ASSERT_NE(window, 0u);
    app::MainWindow* main = program.mainWindow();

    // These run inside the request's wait, once the dripping answer has begun.
    bool closeSent = false;
    bool messageShown = false;
    const auto poll = [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messageShown = true;
            QApplication::activeModalWidget()->close();
        }
        const bool dripping = during == Case::Login ? !server.accountRequests.isEmpty()
                              : during == Case::GamePage
                                  ? server.portalRequestsTo("/go.xhtml").size() == 2
                                  : flood.requests == 1 && flood.bytesSent > 100;
        if (dripping && !closeSent) {
            testing_support::xCloseWindow(window);
            closeSent = true;
        }
    };
    // A request that ignores the close keeps the handler, and the loop, busy until
    // the 30 s deadline: the watchdog fails the test from inside its wait.
    const int code = clickAndRunToTheEnd(program.ui().widget(ui::Control::LoginButton), poll, [&] {
        return std::string("close sent: ") + (closeSent ? "yes" : "no");
    });

    EXPECT_TRUE(closeSent);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(messageShown);
    EXPECT_EQ(main->gameView()->url(), QUrl(QStringLiteral("about:blank")));
    EXPECT_FALSE(QFile::exists(QDir(config.dataFolder).filePath(QStringLiteral("go.htm"))));
    // The client hung up on the dripping service.
    if (during == Case::PortalHeaders) {
        EXPECT_EQ(flood.requests, 1);
        EXPECT_TRUE(waitFor([&] { return flood.cutOff == 1; }));
    } else {
        EXPECT_TRUE(waitFor([&] { return server.dripsCutOff == 1; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseDuringRequest,
                         testing::Values(Case{"Login", Case::Login},
                                         Case{"GamePage", Case::GamePage},
                                         Case{"PortalHeaders", Case::PortalHeaders}),
                         [](const auto& i) { return std::string(i.param.label); });

// The close button while a modal window is open: the message of a failed login or
// the help. The window system's close request for the blocked main window closes
// both, the login's files are removed and the event loop returns 0.
struct ModalCase {
    const char* label;
    bool message;  // else the help window
};

class CloseWhileModal : public testing::TestWithParam<ModalCase> {};

TEST_P(CloseWhileModal, TheCloseButtonStillCloses) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PortalDouble server;
    server.loginAnswer = "<html>no marker: the login failed</html>";
    app::Config config = app_testing::portalDoubleConfig(server, folder.path());
    app::Program program(config);
    const unsigned long window = startAndFindWindow(program);
    ASSERT_NE(window, 0u);
    app::MainWindow* main = program.mainWindow();
    const QString dump = QDir(config.dataFolder).filePath(QStringLiteral("aa.txt"));

    bool modalSeen = false;
    bool dumpWhileOpen = false;
    const auto poll = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modalSeen || !modal->windowHandle() || !modal->windowHandle()->isExposed()) {
            return;
        }
        modalSeen = true;
        dumpWhileOpen = QFile::exists(dump);
        testing_support::xCloseWindow(window);
    };
    const int code = clickAndRunToTheEnd(
        program.ui().widget(GetParam().message ? ui::Control::LoginButton
                                               : ui::Control::HelpButton),
        poll,
        [&] { return std::string("a modal window was seen: ") + (modalSeen ? "yes" : "no"); });

    EXPECT_TRUE(modalSeen);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (GetParam().message) {
        EXPECT_TRUE(dumpWhileOpen) << "the failed login left no answer to remove";
        EXPECT_FALSE(QFile::exists(dump));
    }
}

INSTANTIATE_TEST_SUITE_P(Modal, CloseWhileModal,
                         testing::Values(ModalCase{"Message", true}, ModalCase{"Help", false}),
                         [](const auto& i) { return std::string(i.param.label); });

}  // namespace
