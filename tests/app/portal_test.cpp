// The login row of the real main window against the loopback portal double: keys
// typed through the X server, the saved page shown in the game view, the failure
// message, the server list and the clean-up when the window closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/program.h"
#include "support/portal_double.h"
#include "support/portal_double_config.h"
#include "support/program_fixture.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/qt_ui.h"

namespace {

using testing_support::waitFor;

using ui::Control;

class PortalInWindow : public app_testing::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const app::Config config = app_testing::portalDoubleConfig(server, folder.path());
        ASSERT_NO_FATAL_FAILURE(start(config));
    }
    QLineEdit* edit(Control c) { return control<QLineEdit>(c); }
    void typeInto(Control c, const char* keys) {
        QLineEdit* box = edit(c);
        box->setFocus();
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        testing_support::xType(keys);
        ASSERT_TRUE(waitFor([&] { return box->text().size() == int(strlen(keys)); }));
    }
    QString pagePath() const { return QDir(folder.path()).filePath("data/go.htm"); }

    QTemporaryDir folder;
    portal_testing::PortalDouble server;
};

TEST_F(PortalInWindow, EnterInThePasswordBoxLogsInAndShowsTheGamePage) {
    // Each choice in the list moves the focus to the user-name box, so going two
    // steps down from "30~36合区" to "40区" takes two visits to the list.
    auto* list = control<QComboBox>(Control::ServerGroupList);
    for (int expected : {37, 40}) {
        list->setFocus();
        ASSERT_TRUE(waitFor([&] { return list->hasFocus(); }));
        testing_support::xKey("Down");
        ASSERT_TRUE(waitFor([&] { return program->state().portal.serverNumber == expected; }))
            << program->state().portal.serverNumber;
        EXPECT_TRUE(waitFor([&] { return edit(Control::UserNameBox)->hasFocus(); }));
    }

    typeInto(Control::UserNameBox, "ab");
    typeInto(Control::PasswordBox, "pw");
    testing_support::xKey("Return");
    ASSERT_TRUE(waitFor([&] { return program->state().portal.loggedIn; }));

    ASSERT_EQ(server.accountRequests.size(), 1);
    const QByteArray body = server.accountRequests[0].body;
    EXPECT_TRUE(body.contains("serverName=40&username=%61%62&password=%70%77&mem_pass=on"));
    const auto entries = server.portalRequestsTo("/go.xhtml");
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries[0].requestLine.contains("serverName=40&code=gbk"));
    EXPECT_TRUE(entries[1].requestLine.contains("&serverName=40&code=gbk"));
    EXPECT_TRUE(entries[1].cookies().contains(server.sessionCookie));

    // The saved page, shown with the address it came from as its origin (the view's
    // own address is the engine's data: form of the page; the page's is the origin).
    QWebEngineView* view = main->gameView();
    const QString entry = "http://" + server.portalHost() +
                          "/go.xhtml?id=108&next=" + server.token +
                          "&serverName=40&code=gbk&enterCode=false";
    // Asked again until it answers with the origin; each answer is awaited, so none
    // arrives after the test.
    const auto location = std::make_shared<QString>();
    ASSERT_TRUE(waitFor(
        [&] {
            auto answered = std::make_shared<bool>(false);
            view->page()->runJavaScript(QStringLiteral("location.href"),
                                        [location, answered](const QVariant& v) {
                                            *location = v.toString();
                                            *answered = true;
                                        });
            waitFor([&] { return *answered; });
            return *location == entry;
        },
        30000))
        << location->toStdString();
    EXPECT_TRUE(QFile::exists(pagePath()));
    // The page's own requests to the portal carry the login too.
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& r : server.portalRequestsTo("/game/")) {
                if (r.cookies().contains(server.sessionCookie)) {
                    return true;
                }
            }
            return false;
        },
        30000));

    // Closing the window removes the saved page.
    main->close();
    EXPECT_FALSE(QFile::exists(pagePath()));
}

TEST_F(PortalInWindow, AFailedLoginSaysSoAndLeavesTheViewAlone) {
    server.loginAnswer = QByteArray("<html><head><title>welcome</title></head></html>");
    QString message, title, okText;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            message = box->text();
            title = box->windowTitle();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                okText = ok->text();
            }
            box->accept();
        }
    });
    poll.start();
    typeInto(Control::PasswordBox, "x");
    auto* button = control(Control::LoginButton);
    const QPoint c = button->mapToGlobal(button->rect().center());
    testing_support::xClick(c.x(), c.y());
    ASSERT_TRUE(waitFor([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message,
              QStringLiteral("登录失败.\n账号服务没有接受这个用户名或密码，请检查后再试。"));
    EXPECT_EQ(title, QStringLiteral("信息："));
    // Qt's own button, in the program's language.
    EXPECT_EQ(okText, QStringLiteral("确定"));
    EXPECT_FALSE(program->state().portal.loggedIn);
    EXPECT_TRUE(server.portalRequests.isEmpty());
    EXPECT_EQ(main->gameView()->url(), QUrl(QStringLiteral("about:blank")));
}

}  // namespace

namespace {

// A service that takes the login and never answers: the window keeps answering
// meanwhile, and Escape, or the login's button (which says 取消 then), ends the
// login at once, with no message. The login's own wait runs the test's timer, from
// which the test acts; the waits' limit is well below the client's own 30 s.
TEST_F(PortalInWindow, ALoginToASilentServiceKeepsTheWindowAndStopsAtOnce) {
    server.loginMode = portal_testing::PortalDouble::LoginMode::Hang;
    auto* button = control<QPushButton>(Control::LoginButton);
    auto clickOn = [&](Control c) {
        QWidget* w = control(c);
        const QPoint p = w->mapToGlobal(w->rect().center());
        testing_support::xClick(p.x(), p.y());
    };
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "取消");
        const qsizetype before = server.accountRequests.size();
        const bool overlayShown = program->ui().isVisible(ui::Window::OverlayWindow);
        enum class Step { Sent, OverlayAsked, StopAsked } step = Step::Sent;
        bool rowWaited = false;
        QString message;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
            switch (step) {
                case Step::Sent:
                    if (server.accountRequests.size() == before + 1 &&
                        button->text() == QStringLiteral("取消")) {
                        rowWaited = !control(Control::PasswordBox)->isEnabled() &&
                                    !control(Control::ServerGroupList)->isEnabled();
                        clickOn(Control::OverlayToggleButton);
                        step = Step::OverlayAsked;
                    }
                    break;
                case Step::OverlayAsked:
                    if (program->ui().isVisible(ui::Window::OverlayWindow) != overlayShown) {
                        if (byEscape) {
                            testing_support::xKey("Escape");
                        } else {
                            clickOn(Control::LoginButton);
                        }
                        step = Step::StopAsked;
                    }
                    break;
                case Step::StopAsked:
                    break;
            }
        });
        poll.start();
        clickOn(Control::LoginButton);
        ASSERT_TRUE(waitFor(
            [&] { return step == Step::StopAsked && button->text() == QStringLiteral("登陆"); },
            10000));
        EXPECT_TRUE(rowWaited);
        EXPECT_TRUE(control(Control::PasswordBox)->isEnabled());
        EXPECT_TRUE(control(Control::ServerGroupList)->isEnabled());
        EXPECT_FALSE(program->state().portal.loggedIn);
        EXPECT_EQ(message, QString());
    }
    EXPECT_TRUE(server.portalRequests.isEmpty());
}

}  // namespace
