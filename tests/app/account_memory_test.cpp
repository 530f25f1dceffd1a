// The remembered accounts' rules with a keyring double whose answers the test
// hands out one at a time, in any order, as a slow or failing keyring would.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <deque>

#include "app/account_memory.h"
#include "app/settings_file.h"
#include "platform/secret_store.h"
#include "support/qstring_print.h"
#include "support/recording_ui.h"

namespace {

using platform::SecretAnswer;
using ui::Control;
using Status = SecretAnswer::Status;

// Keeps each call until the test answers it.
class HeldKeyring : public platform::SecretStore {
public:
    struct Call {
        QString what;  // "read 30/ab", "write 30/ab=pw", "remove 30/ab", "probe"
        Answer answer;
    };
    std::deque<Call> calls;

    void read(const QString& key, Answer a) override { calls.push_back({"read " + key, a}); }
    void write(const QString& key, const QString& secret, Answer a) override {
        calls.push_back({"write " + key + u'=' + secret, a});
    }
    void remove(const QString& key, Answer a) override { calls.push_back({"remove " + key, a}); }
    void probe(Answer a) override { calls.push_back({QStringLiteral("probe"), a}); }

    // Answers the oldest call, which must be `what`.
    void answer(const QString& what, SecretAnswer a) {
        ASSERT_FALSE(calls.empty()) << what.toStdString();
        Call call = calls.front();
        calls.pop_front();
        ASSERT_EQ(call.what, what);
        call.answer(a);
    }
};

SecretAnswer done(const QString& secret = {}) {
    return {Status::Done, secret, {}};
}

class AccountMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("morvath-aid.conf"));
    }
    void remember(const QList<app::Account>& accounts) {
        ASSERT_TRUE(app::storeRememberedAccounts(file, accounts).isEmpty());
    }
    // Starts with the row showing `name` of group 30, as restored from the file.
    std::unique_ptr<app::AccountMemory> start(const QString& name) {
        ui.texts[Control::UserNameBox] = name;
        auto memory = std::make_unique<app::AccountMemory>(ui, keyring, file);
        memory->start(30);
        return memory;
    }

    QTemporaryDir dir;
    QString file;
    testing_support::RecordingUi ui;
    HeldKeyring keyring;
};

TEST_F(AccountMemoryTest, TheShownAccountsPasswordFillsTheBoxOnlyWhileTheRowStillShowsIt) {
    remember({{30, "ab"}, {40, "cd"}});
    auto memory = start(QStringLiteral("ab"));
    EXPECT_TRUE(ui.isChecked(Control::RememberPassword));
    EXPECT_EQ(ui.suggestions[Control::UserNameBox], QStringList{"ab"});
    ASSERT_NO_FATAL_FAILURE(keyring.answer("probe", done()));
    ASSERT_NO_FATAL_FAILURE(keyring.answer("read 30/ab", done("pw1")));
    EXPECT_EQ(ui.text(Control::PasswordBox), QStringLiteral("pw1"));

    // A late answer for an account the user has left is dropped.
    ui.chosen[Control::UserNameBox] = QStringLiteral("ab");
    memory->onAccountPicked(30);
    EXPECT_TRUE(ui.text(Control::PasswordBox).isEmpty());  // not the old one meanwhile
    ui.texts[Control::UserNameBox] = QStringLiteral("other");
    ASSERT_NO_FATAL_FAILURE(keyring.answer("read 30/ab", done("pw1")));
    EXPECT_TRUE(ui.text(Control::PasswordBox).isEmpty());
    // Nor does one reach an AccountMemory that is gone.
    memory->onAccountPicked(30);
    memory.reset();
    ASSERT_NO_FATAL_FAILURE(keyring.answer("read 30/ab", done("pw1")));
    EXPECT_TRUE(ui.text(Control::PasswordBox).isEmpty());
}

TEST_F(AccountMemoryTest, ALoginFilesOrDropsThePasswordAsTheBoxSays) {
    auto memory = start(QString());
    ASSERT_NO_FATAL_FAILURE(keyring.answer("probe", done()));
    EXPECT_TRUE(keyring.calls.empty());  // nothing remembered, nothing read

    ui.checked[Control::RememberPassword] = true;
    memory->afterLogin(30, QStringLiteral("ab"), QStringLiteral("pw1"));
    // Listed before the keyring answers, so a quick close keeps it.
    EXPECT_EQ(app::readRememberedAccounts(file).accounts, (QList<app::Account>{{30, "ab"}}));
    ASSERT_NO_FATAL_FAILURE(keyring.answer("write 30/ab=pw1", done()));
    EXPECT_EQ(ui.suggestions[Control::UserNameBox], QStringList{"ab"});

    // A keyring that refuses: the account is taken back and one line says why.
    memory->afterLogin(30, QStringLiteral("cd"), QStringLiteral("pw2"));
    ASSERT_NO_FATAL_FAILURE(
        keyring.answer("write 30/cd=pw2", {Status::Failed, {}, QStringLiteral("locked")}));
    EXPECT_EQ(app::readRememberedAccounts(file).accounts, (QList<app::Account>{{30, "ab"}}));
    const QStringList notes = ui.entries(QStringLiteral("note RememberPassword="));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].endsWith(QStringLiteral("locked")));

    // Unticked: the password is deleted and the account leaves the list.
    ui.checked[Control::RememberPassword] = false;
    memory->afterLogin(30, QStringLiteral("ab"), QStringLiteral("pw1"));
    ASSERT_NO_FATAL_FAILURE(keyring.answer("remove 30/ab", done()));
    EXPECT_TRUE(app::readRememberedAccounts(file).accounts.isEmpty());
    EXPECT_EQ(ui.suggestions[Control::UserNameBox], QStringList{});
    // The password is in no file.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    EXPECT_FALSE(stored.contains("pw1"));
    EXPECT_FALSE(stored.contains("pw2"));
}

TEST_F(AccountMemoryTest, WithoutAKeyringTheBoxIsOffSaysWhyAndNothingIsStored) {
    remember({{30, "ab"}});
    auto memory = start(QStringLiteral("ab"));
    ASSERT_NO_FATAL_FAILURE(keyring.answer(
        "probe", {Status::Unavailable, {}, QStringLiteral("org.freedesktop.secrets unknown")}));
    EXPECT_FALSE(ui.enabled[Control::RememberPassword]);
    EXPECT_FALSE(ui.isChecked(Control::RememberPassword));
    // Whole: the keyring's own words ("secrets unknown", in English) go to the log only.
    EXPECT_EQ(ui.toolTips[Control::RememberPassword],
              QStringLiteral("没有可用的密钥环（Secret Service），密码不会被保存。"));
    // The read queued before the probe answered fails quietly: the box says it all.
    ASSERT_NO_FATAL_FAILURE(keyring.answer("read 30/ab", {Status::Unavailable, {}, {}}));
    EXPECT_TRUE(ui.entries(QStringLiteral("note")).isEmpty());

    ui.checked[Control::RememberPassword] = true;  // whatever the widget says
    memory->afterLogin(30, QStringLiteral("cd"), QStringLiteral("pw2"));
    EXPECT_TRUE(keyring.calls.empty());
    EXPECT_EQ(app::readRememberedAccounts(file).accounts, (QList<app::Account>{{30, "ab"}}));
}

TEST_F(AccountMemoryTest, ForgettingAnAccountDeletesItsPasswordAndEntry) {
    remember({{30, "ab"}, {30, "cd"}, {40, "ab"}});
    auto memory = start(QString());
    ASSERT_NO_FATAL_FAILURE(keyring.answer("probe", done()));
    EXPECT_EQ(ui.suggestions[Control::UserNameBox], (QStringList{"ab", "cd"}));
    ui.chosen[Control::UserNameBox] = QStringLiteral("ab");
    memory->onAccountForgotten(30);
    ASSERT_NO_FATAL_FAILURE(keyring.answer("remove 30/ab", done()));
    EXPECT_EQ(ui.suggestions[Control::UserNameBox], QStringList{"cd"});
    EXPECT_EQ(app::readRememberedAccounts(file).accounts,
              (QList<app::Account>{{30, "cd"}, {40, "ab"}}));
    memory->offerAccounts(40);
    EXPECT_EQ(ui.suggestions[Control::UserNameBox], QStringList{"ab"});
}

}  // namespace
