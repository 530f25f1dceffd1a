// The remembered login row in the real main window, against the loopback portal
// double, with the settings file in a temporary XDG_CONFIG_HOME: a successful login
// stores the server group and the user name, never the password; the next start
// fills the row with them and logs in with them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "app/main_window.h"
#include "app/program.h"
#include "app/settings_file.h"
#include "support/portal_double.h"
#include "support/portal_double_config.h"
#include "support/program_fixture.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using ui::Control;

using testing_support::waitFor;

constexpr char kPassword[] = "zqx7pass";

class LoginRow : public app_testing::ProgramTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // A program as main() makes it: the settings file below XDG_CONFIG_HOME.
    void start() {
        program.reset();
        app::Config config = app_testing::portalDoubleConfig(server, folder.path());
        config.settingsFile = settingsFile();
        ASSERT_NO_FATAL_FAILURE(ProgramTest::start(config));
    }
    QString settingsFile() const {
        return app::settingsFilePath(QDir(folder.path()).filePath(QStringLiteral("config")),
                                     QDir(folder.path()).filePath(QStringLiteral("home")));
    }
    QLineEdit* edit(Control c) { return control<QLineEdit>(c); }
    QComboBox* list() { return control<QComboBox>(Control::ServerGroupList); }
    void typeInto(Control c, const char* keys) {
        QLineEdit* box = edit(c);
        box->setFocus();
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        box->selectAll();
        testing_support::xType(keys);
        ASSERT_TRUE(waitFor([&] { return box->text() == QString::fromLatin1(keys); }));
    }
    void logIn() {
        typeInto(Control::PasswordBox, kPassword);
        testing_support::xKey("Return");
    }
    // Every file the program may have written, with what it holds.
    QList<QPair<QString, QByteArray>> writtenFiles() const {
        QList<QPair<QString, QByteArray>> files;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) {
                files.append({f.fileName(), f.readAll()});
            }
        }
        return files;
    }

    QTemporaryDir folder;
    portal_testing::PortalDouble server;
};

TEST_F(LoginRow, ASuccessfulLoginIsRememberedWithoutThePasswordAndFillsTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Nothing remembered yet: the start's own row.
    EXPECT_EQ(list()->currentIndex(), 4);
    EXPECT_TRUE(edit(Control::UserNameBox)->text().isEmpty());
    EXPECT_FALSE(QFile::exists(settingsFile()));

    // One step up the list: "23~29合区".
    list()->setFocus();
    ASSERT_TRUE(waitFor([&] { return list()->hasFocus(); }));
    testing_support::xKey("Up");
    ASSERT_TRUE(waitFor([&] { return program->state().portal.serverNumber == 23; }));
    ASSERT_NO_FATAL_FAILURE(typeInto(Control::UserNameBox, "ab"));
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(waitFor([&] { return program->state().portal.loggedIn; }));

    {
        QSettings stored(settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(stored.value("login/server-group").toString(), QStringLiteral("23"));
        EXPECT_EQ(stored.value("login/user-name").toString(), QStringLiteral("ab"));
    }
    // The password is in no file, plain or as the form sent it.
    const QByteArray encoded = "%7A%71%78%37%70%61%73%73";
    const auto files = writtenFiles();
    EXPECT_GE(files.size(), 2);  // the settings file and the saved page at least
    for (const auto& [name, bytes] : files) {
        EXPECT_FALSE(bytes.contains(kPassword)) << name.toStdString();
        EXPECT_FALSE(bytes.toUpper().contains(encoded)) << name.toStdString();
    }

    // The next start fills the row, and its login uses it.
    main->close();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(list()->currentIndex(), 3);
    EXPECT_EQ(program->state().portal.serverNumber, 23);
    EXPECT_EQ(edit(Control::UserNameBox)->text(), QStringLiteral("ab"));
    EXPECT_TRUE(edit(Control::PasswordBox)->text().isEmpty());
    server.accountRequests.clear();
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(waitFor([&] { return program->state().portal.loggedIn; }));
    ASSERT_EQ(server.accountRequests.size(), 1);
    EXPECT_TRUE(server.accountRequests[0].body.contains("serverName=23&username=%61%62&"))
        << server.accountRequests[0].body.toStdString();
}

TEST_F(LoginRow, AFailedLoginLeavesTheRememberedRowAlone) {
    ASSERT_TRUE(app::storeRememberedLogin(settingsFile(), 40, QStringLiteral("ab")).isEmpty());
    const QByteArray before = [&] {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(list()->currentIndex(), 6);
    EXPECT_EQ(edit(Control::UserNameBox)->text(), QStringLiteral("ab"));

    server.loginAnswer = QByteArray("<html><head><title>welcome</title></head></html>");
    bool failureShown = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            failureShown = true;
            box->accept();
        }
    });
    poll.start();
    ASSERT_NO_FATAL_FAILURE(typeInto(Control::UserNameBox, "cd"));
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(waitFor([&] { return failureShown; }));
    ASSERT_EQ(server.accountRequests.size(), 1);

    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace
