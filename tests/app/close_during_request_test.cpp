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
    program.start();
    app::MainWindow* main = program.mainWindow();
    ASSERT_TRUE(waitFor([&] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
    main->activateWindow();
    ASSERT_TRUE(waitFor([&] { return main->isActiveWindow(); }));
    const unsigned long window =
        testing_support::xFindWindow(QStringLiteral("Morvath辅助登陆器(Vanzo)"));
    ASSERT_NE(window, 0u);

    // These run inside the request's wait, once the dripping answer has begun.
    bool closeSent = false;
    bool messageShown = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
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
    });
    // A request that ignores the close keeps the handler, and the loop below, busy
    // until the 30 s deadline: fail from inside its wait and end the process.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "still running 20 s after the login click; close sent: " << closeSent;
        std::fflush(stdout);
        std::_Exit(1);
    });
    poll.start();
    watchdog.start(20000);
    QWidget* button = program.ui().widget(ui::Control::LoginButton);
    const QPoint c = button->mapToGlobal(button->rect().center());
    QTimer::singleShot(0, [c] { testing_support::xClick(c.x(), c.y()); });

    const int code = QApplication::exec();
    poll.stop();
    watchdog.stop();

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
    program.start();
    app::MainWindow* main = program.mainWindow();
    ASSERT_TRUE(waitFor([&] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
    main->activateWindow();
    ASSERT_TRUE(waitFor([&] { return main->isActiveWindow(); }));
    const unsigned long window =
        testing_support::xFindWindow(QStringLiteral("Morvath辅助登陆器(Vanzo)"));
    ASSERT_NE(window, 0u);
    const QString dump = QDir(config.dataFolder).filePath(QStringLiteral("aa.txt"));

    bool modalSeen = false;
    bool dumpWhileOpen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modalSeen || !modal->windowHandle() || !modal->windowHandle()->isExposed()) {
            return;
        }
        modalSeen = true;
        dumpWhileOpen = QFile::exists(dump);
        testing_support::xCloseWindow(window);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "still running 20 s on; a modal window was seen: " << modalSeen;
        std::fflush(stdout);
        std::_Exit(1);
    });
    poll.start();
    watchdog.start(20000);
    QWidget* button = program.ui().widget(GetParam().message ? ui::Control::LoginButton
                                                             : ui::Control::HelpButton);
    const QPoint c = button->mapToGlobal(button->rect().center());
    QTimer::singleShot(0, [c] { testing_support::xClick(c.x(), c.y()); });

    const int code = QApplication::exec();
    poll.stop();
    watchdog.stop();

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
