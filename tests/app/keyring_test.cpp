// Remembered accounts in the real main window against the loopback portal double
// and a real Secret Service: gnome-keyring on a private D-Bus session with a
// temporary HOME (tests/app/with_keyring.sh keyring). The NoKeyring cases run on a
// bus where no Secret Service answers (with_keyring.sh none).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "app/account_memory.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/settings_file.h"
#include "support/portal_double.h"
#include "support/portal_double_config.h"
#include "support/program_fixture.h"
#include "support/shown_text.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;
using ui::Control;

// What secret-tool, the keyring's own command-line client, finds.
struct Lookup {
    int exitCode = -1;
    QByteArray out;
};

Lookup secretTool(const QStringList& args) {
    QProcess tool;
    // "search" writes the attributes on stderr.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("secret-tool"), args);
    Lookup result;
    if (tool.waitForFinished(15000)) {
        result.exitCode = tool.exitCode();
        result.out = tool.readAllStandardOutput();
    }
    return result;
}

Lookup lookUp(const QString& key) {
    return secretTool({QStringLiteral("lookup"), QStringLiteral("server"),
                       QStringLiteral("morvath-aid"), QStringLiteral("user"), key});
}

class KeyringTest : public app_testing::ProgramTest {
protected:
    void SetUp() override {
        // Only ever in the throw-away session of with_keyring.sh.
        ASSERT_TRUE(qEnvironmentVariable("HOME").startsWith(QDir::tempPath()))
            << "run under tests/app/with_keyring.sh";
        // Each case starts with no remembered account.
        secretTool(
            {QStringLiteral("clear"), QStringLiteral("server"), QStringLiteral("morvath-aid")});
        QFile::remove(settingsFile());
    }

    // A program as main() makes it: settings under XDG_CONFIG_HOME, files in the
    // private runtime folder.
    void start() {
        program.reset();
        app::Config config = app_testing::portalDoubleConfig(server, QString());
        config.dataFolder.clear();
        config.settingsFile = settingsFile();
        ASSERT_NO_FATAL_FAILURE(ProgramTest::start(config));
    }
    static QString settingsFile() {
        return app::settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    }
    QLineEdit* edit(Control c) { return control<QLineEdit>(c); }
    QCheckBox* rememberBox() { return control<QCheckBox>(Control::RememberPassword); }
    void clickOn(QWidget* w) {
        const QPoint c = w->mapToGlobal(w->rect().center());
        testing_support::xClick(c.x(), c.y());
    }
    void typeInto(Control c, const char* keys) {
        QLineEdit* box = edit(c);
        clickOn(box);
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        box->selectAll();
        testing_support::xType(keys);
        ASSERT_TRUE(waitFor([&] { return box->text() == QString::fromLatin1(keys); }));
    }
    void setRemember(bool on) {
        if (rememberBox()->isChecked() != on) {
            clickOn(rememberBox());
        }
        ASSERT_TRUE(waitFor([&] { return rememberBox()->isChecked() == on; }));
    }
    // Enter in the password box, as the user presses it; waits for the login.
    void pressEnterInPassword() {
        QLineEdit* box = edit(Control::PasswordBox);
        clickOn(box);
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        server.accountRequests.clear();
        program->state().portal.loggedIn = false;  // a login before this one
        testing_support::xKey("Return");
        ASSERT_TRUE(waitFor(
            [&] { return program->state().portal.loggedIn && server.accountRequests.size() == 1; },
            15000));
    }
    void logIn(const char* name, const char* password, bool remember) {
        ASSERT_NO_FATAL_FAILURE(typeInto(Control::UserNameBox, name));
        ASSERT_NO_FATAL_FAILURE(typeInto(Control::PasswordBox, password));
        ASSERT_NO_FATAL_FAILURE(setRemember(remember));
        ASSERT_NO_FATAL_FAILURE(pressEnterInPassword());
    }
    QByteArray sentBody() const { return server.accountRequests.value(0).body; }
    QList<app::Account> storedAccounts() const {
        return app::readRememberedAccounts(settingsFile()).accounts;
    }
    // Every file below the temporary HOME (config, data, cache) and the runtime
    // folder, with what it holds.
    static QList<QPair<QString, QByteArray>> allFiles() {
        QList<QPair<QString, QByteArray>> files;
        for (const QString& root : {QDir::homePath(), qEnvironmentVariable("XDG_RUNTIME_DIR")}) {
            QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly)) {
                    files.append({f.fileName(), f.readAll()});
                }
            }
        }
        return files;
    }
    // Picks `name` in the user-name box's list of remembered accounts with the
    // keyboard: Down opens it, Return takes the highlighted one.
    void pick(const QString& name) {
        QLineEdit* box = edit(Control::UserNameBox);
        clickOn(box);
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        ASSERT_TRUE(box->findChild<QCompleter*>());
        QAbstractItemView* popup = box->findChild<QCompleter*>()->popup();
        testing_support::xKey("Down");
        ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
        const QModelIndexList match = popup->model()->match(
            popup->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        ASSERT_EQ(match.size(), 1) << name.toStdString();
        popup->setCurrentIndex(match[0]);
        testing_support::xKey("Return");
        ASSERT_TRUE(waitFor([&] { return !popup->isVisible() && box->text() == name; }));
    }
    QStringList offered() {
        auto* list = edit(Control::UserNameBox)->findChild<QCompleter*>();
        QStringList items;
        for (int i = 0; list && i < list->model()->rowCount(); ++i) {
            items << list->model()->index(i, 0).data().toString();
        }
        return items;
    }

    portal_testing::PortalDouble server;
};

using Keyring = KeyringTest;
using NoKeyring = KeyringTest;

constexpr char kPassword[] = "zqx7pass";

TEST_F(Keyring, ATickedLoginKeepsThePasswordOnlyInTheKeyringAndTheNextStartUsesIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(rememberBox()->isEnabled());
    EXPECT_FALSE(rememberBox()->isChecked());
    ASSERT_NO_FATAL_FAILURE(logIn("ab", kPassword, true));

    // The keyring has it under the service and "<group>/<name>".
    ASSERT_TRUE(waitFor([] { return lookUp(QStringLiteral("30/ab")).out == kPassword; }, 15000));
    const Lookup found = secretTool({QStringLiteral("search"), QStringLiteral("--all"),
                                     QStringLiteral("server"), QStringLiteral("morvath-aid")});
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_TRUE(found.out.contains("attribute.user = 30/ab")) << found.out.toStdString();
    ASSERT_TRUE(waitFor([&] { return storedAccounts() == QList<app::Account>{{30, "ab"}}; }));

    // Nowhere else in the clear, nor as the form sent it.
    const QByteArray encoded = "%7A%71%78%37%70%61%73%73";
    const auto files = allFiles();
    EXPECT_GE(files.size(), 3);  // settings, saved page, keyring file at least
    bool keyringFileSeen = false;
    for (const auto& [name, bytes] : files) {
        keyringFileSeen = keyringFileSeen || name.endsWith(QStringLiteral(".keyring"));
        EXPECT_FALSE(bytes.contains(kPassword)) << name.toStdString();
        EXPECT_FALSE(bytes.toUpper().contains(encoded)) << name.toStdString();
    }
    EXPECT_TRUE(keyringFileSeen);

    // The next start: the row shows the account, the password comes masked from the
    // keyring, the box is ticked; Enter alone logs in with it.
    main->close();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(edit(Control::UserNameBox)->text(), QStringLiteral("ab"));
    ASSERT_TRUE(waitFor([&] { return edit(Control::PasswordBox)->text() == kPassword; }));
    EXPECT_EQ(edit(Control::PasswordBox)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(rememberBox()->isChecked());
    ASSERT_NO_FATAL_FAILURE(pressEnterInPassword());
    EXPECT_TRUE(sentBody().contains("serverName=30&username=%61%62&password=" + encoded + "&"))
        << sentBody().toStdString();
}

TEST_F(Keyring, AnUntickedLoginDeletesTheAccountsPassword) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(logIn("ab", kPassword, true));
    ASSERT_TRUE(waitFor([] { return lookUp(QStringLiteral("30/ab")).exitCode == 0; }, 15000));

    main->close();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitFor([&] { return edit(Control::PasswordBox)->text() == kPassword; }));
    ASSERT_NO_FATAL_FAILURE(setRemember(false));
    ASSERT_NO_FATAL_FAILURE(pressEnterInPassword());
    ASSERT_TRUE(waitFor([] { return lookUp(QStringLiteral("30/ab")).exitCode != 0; }, 15000));
    EXPECT_TRUE(lookUp(QStringLiteral("30/ab")).out.isEmpty());
    EXPECT_TRUE(storedAccounts().isEmpty());

    // Nothing left to fill at the next start.
    main->close();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(edit(Control::UserNameBox)->text(), QStringLiteral("ab"));
    EXPECT_FALSE(rememberBox()->isChecked());
    EXPECT_TRUE(offered().isEmpty());
}

TEST_F(Keyring, EachRememberedAccountOfAGroupFillsItsOwnPasswordAndCanBeForgotten) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(logIn("ab", "pwone1", true));
    ASSERT_NO_FATAL_FAILURE(logIn("cd", "pwtwo2", true));
    ASSERT_TRUE(waitFor([&] { return storedAccounts().size() == 2; }, 15000));
    EXPECT_EQ(offered(), (QStringList{"cd", "ab"}));

    for (const auto& [name, password] :
         {std::pair{"ab", "pwone1"}, std::pair{"cd", "pwtwo2"}, std::pair{"ab", "pwone1"}}) {
        ASSERT_NO_FATAL_FAILURE(pick(QString::fromLatin1(name)));
        ASSERT_TRUE(waitFor([&] {
            return edit(Control::PasswordBox)->text() == QString::fromLatin1(password);
        })) << name;
        EXPECT_TRUE(rememberBox()->isChecked());
    }
    // The filled password is the one sent.
    ASSERT_NO_FATAL_FAILURE(pressEnterInPassword());
    EXPECT_TRUE(sentBody().contains("username=%61%62&password=%70%77%6F%6E%65%31&"))
        << sentBody().toStdString();

    // Another group offers none of them; back in this one, both again.
    auto* groups = control<QComboBox>(Control::ServerGroupList);
    for (const auto& [key, expected] :
         {std::pair{"Down", QStringList{}}, std::pair{"Up", QStringList{"ab", "cd"}}}) {
        // Through the open list, which takes the keys whatever has the focus.
        groups->showPopup();
        ASSERT_TRUE(waitFor([&] { return groups->view()->isVisible(); }));
        testing_support::xKey(key);
        testing_support::xKey("Return");
        ASSERT_TRUE(waitFor([&] { return offered() == expected; }))
            << key << " " << program->state().portal.serverNumber << " "
            << offered().join(u',').toStdString();
    }

    // Delete in the open list forgets "cd": its password and its entry go.
    QLineEdit* box = edit(Control::UserNameBox);
    clickOn(box);
    ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
    QAbstractItemView* popup = box->findChild<QCompleter*>()->popup();
    testing_support::xKey("Down");
    ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
    popup->setCurrentIndex(popup->model()->match(popup->model()->index(0, 0), Qt::DisplayRole,
                                                 QStringLiteral("cd"), 1, Qt::MatchExactly)[0]);
    testing_support::xKey("Delete");
    ASSERT_TRUE(waitFor([] { return lookUp(QStringLiteral("30/cd")).exitCode != 0; }, 15000));
    EXPECT_EQ(lookUp(QStringLiteral("30/ab")).out, "pwone1");
    EXPECT_EQ(offered(), QStringList{"ab"});
    EXPECT_EQ(storedAccounts(), (QList<app::Account>{{30, "ab"}}));
}

// The settings window's "全部忘记": every remembered account goes from the list, the
// file and the keyring, in every server group.
TEST_F(Keyring, ForgetAllInTheSettingsEmptiesTheKeyring) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(logIn("ab", "pwone1", true));
    ASSERT_NO_FATAL_FAILURE(logIn("cd", "pwtwo2", true));
    ASSERT_TRUE(waitFor([] { return lookUp(QStringLiteral("30/cd")).out == "pwtwo2"; }, 15000));
    ASSERT_TRUE(waitFor([] { return lookUp(QStringLiteral("30/ab")).out == "pwone1"; }, 15000));
    EXPECT_TRUE(inSettings([](app::SettingsWindow& w) {
        auto* list = qobject_cast<QListWidget*>(w.controls().at(Control::AccountList));
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(qobject_cast<QLabel*>(w.controls().at(Control::AccountsNote))->text(),
                  QStringLiteral("忘记的账号，其密码也从密钥环中删除。"));
        qobject_cast<QPushButton*>(w.controls().at(Control::ForgetAllAccountsButton))->click();
        EXPECT_EQ(list->count(), 0);
        qobject_cast<QDialogButtonBox*>(w.controls().at(Control::SettingsButtons))
            ->button(QDialogButtonBox::Ok)
            ->click();
    }));
    ASSERT_TRUE(waitFor(
        [] {
            return lookUp(QStringLiteral("30/ab")).exitCode != 0 &&
                   lookUp(QStringLiteral("30/cd")).exitCode != 0;
        },
        15000));
    const Lookup left = secretTool({QStringLiteral("search"), QStringLiteral("--all"),
                                    QStringLiteral("server"), QStringLiteral("morvath-aid")});
    EXPECT_FALSE(left.out.contains("attribute.user")) << left.out.toStdString();
    EXPECT_TRUE(storedAccounts().isEmpty());
    EXPECT_EQ(offered(), QStringList());
}

// Without a keyring the settings say that forgetting reaches the list only.
TEST_F(NoKeyring, TheSettingsSayForgettingReachesTheListOnly) {
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    ASSERT_TRUE(app::storeRememberedAccounts(settingsFile(), {{30, "ab"}}).isEmpty());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitFor([&] { return !program->accounts().keyringAvailable(); }, 15000));
    EXPECT_TRUE(inSettings([](app::SettingsWindow& w) {
        EXPECT_EQ(
            qobject_cast<QLabel*>(w.controls().at(Control::AccountsNote))->text(),
            QStringLiteral("没有可用的密钥环：只能从列表中忘记账号，密钥环中的密码无法删除。"));
        qobject_cast<QPushButton*>(w.controls().at(Control::ForgetAllAccountsButton))->click();
        qobject_cast<QDialogButtonBox*>(w.controls().at(Control::SettingsButtons))
            ->button(QDialogButtonBox::Ok)
            ->click();
    }));
    EXPECT_TRUE(storedAccounts().isEmpty());
}

TEST_F(NoKeyring, TheBoxIsOffAndSaysWhyAndTheLoginWorks) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitFor([&] { return !rememberBox()->isEnabled(); }, 15000));
    EXPECT_FALSE(program->accounts().keyringAvailable());
    // Whole: the keyring's own words (English, from D-Bus) go to the log only.
    EXPECT_EQ(testing_support::shownToolTipText(rememberBox()->toolTip()),
              QStringLiteral("没有可用的密钥环（Secret Service），密码不会被保存。"));
    EXPECT_FALSE(rememberBox()->isChecked());

    ASSERT_NO_FATAL_FAILURE(typeInto(Control::UserNameBox, "ab"));
    ASSERT_NO_FATAL_FAILURE(typeInto(Control::PasswordBox, kPassword));
    ASSERT_NO_FATAL_FAILURE(pressEnterInPassword());
    EXPECT_TRUE(sentBody().contains("username=%61%62&password=%7A%71%78%37%70%61%73%73&"));
    // Nothing remembered (the login is done with its files), and the password
    // went nowhere.
    EXPECT_TRUE(storedAccounts().isEmpty());
    for (const auto& [name, bytes] : allFiles()) {
        EXPECT_FALSE(bytes.contains(kPassword)) << name.toStdString();
    }
}

}  // namespace
