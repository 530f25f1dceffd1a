// The remembered accounts without a display: their list, their keyring keys, the
// settings file entries (hostile ones left out), and the single-copy socket name.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/accounts.h"
#include "app/settings_file.h"
#include "platform/single_instance.h"
#include "support/qstring_print.h"

namespace {

using app::Account;

// Each call returns the new list, so the test feeds it back in. Group and name together identify
// an account: ab in 30 and ab in 40 are separate entries.
TEST(Accounts, TheMostRecentComesFirstOnceAndTheOldestGoesBeyondTheCap) {
    QList<Account> list;
    list = app::withAccount(list, {30, "ab"});
    list = app::withAccount(list, {40, "ab"});
    list = app::withAccount(list, {30, "cd"});
    // Adding an account already listed moves it rather than repeating it: {30 cd, 40 ab, 30 ab}
    // becomes {30 ab, 30 cd, 40 ab}.
    list = app::withAccount(list, {30, "ab"});
    EXPECT_EQ(list, (QList<Account>{{30, "ab"}, {30, "cd"}, {40, "ab"}}));
    EXPECT_EQ(app::userNamesOf(list, 30), (QStringList{"ab", "cd"}));
    // A group with no remembered accounts gives an empty list.
    EXPECT_EQ(app::userNamesOf(list, 23), QStringList{});
    EXPECT_EQ(app::withoutAccount(list, {30, "cd"}), (QList<Account>{{30, "ab"}, {40, "ab"}}));

    // 20 accounts are kept: the 20th keeps them all, the 21st drops the oldest.
    list.clear();
    // Each new name goes to the front, so "1" ends up last and is the next to be dropped.
    for (int i = 1; i <= 20; ++i) {
        list = app::withAccount(list, {30, QString::number(i)});
    }
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.last().userName, QStringLiteral("1"));
    list = app::withAccount(list, {30, QStringLiteral("21")});
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.first().userName, QStringLiteral("21"));
    EXPECT_EQ(list.last().userName, QStringLiteral("2"));
}

// The file's list is read up to 20 entries, whatever its size says.
TEST(Accounts, TheFileListIsReadUpToItsCap) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("morvath-aid.conf"));
    // One entry count on the cap and one past it. With 21, u21 is left out without a problem being
    // reported.
    for (const int entries : {20, 21}) {
        SCOPED_TRACE(entries);
        // The text is in QSettings' INI array form: entries count from 1, a backslash separates
        // index and key, and size closes the array.
        QByteArray text = "[accounts]\n";
        for (int i = 1; i <= entries; ++i) {
            text += QByteArray::number(i) + "\\server-group=30\n" + QByteArray::number(i) +
                    "\\user-name=u" + QByteArray::number(i) + "\n";
        }
        text += "size=" + QByteArray::number(entries) + "\n";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Closing flushes the buffered text, so the reader, which opens the file by its path, sees
        // all of it.
        f.close();
        const app::RememberedAccounts read = app::readRememberedAccounts(file);
        // Stops the test here on a wrong size, since last() must not be called on an empty list.
        ASSERT_EQ(read.accounts.size(), 20);
        EXPECT_EQ(read.accounts.last().userName, QStringLiteral("u20"));
        EXPECT_TRUE(read.problems.isEmpty());
    }
}

TEST(Accounts, KeysAndTrimming) {
    // A "/" in a name cannot make two accounts share a key.
    EXPECT_EQ(app::accountKey({30, "a/b"}), QStringLiteral("30/a/b"));
    // The group is a number and holds no slash, so the first slash always ends it: these give
    // "3/0/a" and "30//a".
    EXPECT_NE(app::accountKey({3, "0/a"}), app::accountKey({30, "/a"}));
    const struct {
        const char16_t* in;
        const char16_t* out;
    } rows[] = {{u"  ab ", u"ab"}, {u"\u3000ab\u3000", u"ab"},
                {u"a b", u"a b"},  {u"\tab", u"\tab"},
                {u"   ", u""},     {u"", u""}};
    // Ordinary and ideographic (U+3000) spaces go from both ends. Inner spaces and a leading tab
    // stay, and a name of spaces alone becomes empty.
    for (const auto& r : rows) {
        EXPECT_EQ(app::trimmedSpaces(QString::fromUtf16(r.in)), QString::fromUtf16(r.out));
    }
}

TEST(Accounts, TheSettingsFileKeepsTheListAndLeavesOutBadEntries) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("morvath-aid.conf"));
    // Stored before the list, so that the check below shows that writing the accounts leaves the
    // last login in place.
    ASSERT_TRUE(app::storeRememberedLogin(file, 40, QStringLiteral("ab")).isEmpty());
    const QList<Account> list{{40, "ab"}, {30, QStringLiteral("玩家")}};
    ASSERT_TRUE(app::storeRememberedAccounts(file, list).isEmpty());
    EXPECT_EQ(app::readRememberedAccounts(file).accounts, list);
    // The row of the last login is kept beside it.
    EXPECT_EQ(app::readRememberedLogin(file).userName, QStringLiteral("ab"));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written by hand, as the entries must reach the reader unchecked. The size claims far more
    // than the eight present, yet the missing ones must add neither accounts nor problems.
    f.write(
        "[accounts]\n"
        "1\\server-group=40\n1\\user-name=ab\n"
        "2\\server-group=99999\n2\\user-name=cd\n"      // no such group
        "3\\server-group=30\n3\\user-name=\n"           // no name
        "4\\server-group=30\n4\\user-name=\"a\\tb\"\n"  // control character
        "5\\server-group=40\n5\\user-name=ab\n"         // repeated
        "6\\server-group=x\n6\\user-name=ef\n"          // not a number
        "7\\server-group=30\n7\\user-name=gh\n"
        "8\\server-group=30\n8\\user-name=x\u202ey\n"  // shows backwards
        "size=1000000\n");
    f.close();
    const app::RememberedAccounts read = app::readRememberedAccounts(file);
    EXPECT_EQ(read.accounts, (QList<Account>{{40, "ab"}, {30, "gh"}}));
    QStringList problems;
    for (const char* problem :
         {"设置文件 %1 中 [accounts] 2/server-group "
          "的值“99999”无效：不是列表中区组的服务器编号，已忽略。",
          "设置文件 %1 中 [accounts] 3/user-name 的值“”无效：为空、过长或含有控制字符，已忽略。",
          "设置文件 %1 中 [accounts] 4/user-name "
          "的值“a\\x09b”无效：为空、过长或含有控制字符，已忽略。",
          "设置文件 %1 中 [accounts] 6/server-group "
          "的值“x”无效：不是列表中区组的服务器编号，已忽略。",
          "设置文件 %1 中 [accounts] 8/user-name "
          "的值“x\\u202ey”无效：为空、过长或含有控制字符，已忽略。"}) {
        problems << QString::fromUtf8(problem).arg(file);
    }
    // Comparing whole lists also catches an extra message, not just a missing one.
    EXPECT_EQ(read.problems, problems);
    // Nothing of the list in a file that has none.
    EXPECT_TRUE(
        app::readRememberedAccounts(dir.filePath(QStringLiteral("none"))).accounts.isEmpty());
}

TEST(SingleInstanceName, OneNamePerDisplayAndNothingButPlainCharacters) {
    const struct {
        const char* platform;
        const char* display;
        const char* wayland;
        const char* name;
    } rows[] = {
        {"xcb", ":0", "", "instance-x11-_0"},
        {"xcb", ":0.0", "", "instance-x11-_0"},
        {"xcb", "localhost:10.0", "wayland-0", "instance-x11-localhost_10"},
        {"xcb", "../../x:1", "", "instance-x11-.._.._x_1"},
        {"wayland", ":0", "wayland-1", "instance-wayland-wayland-1"},
        {"wayland", "", "", "instance-wayland-wayland-0"},
        {"wayland-egl", "", "/run/user/1000/wl", "instance-wayland-_run_user_1000_wl"},
    };
    // Under xcb the Wayland name is ignored and the screen number dropped, so :0 and :0.0 share
    // one name. Colons and slashes become underscores, while dots and hyphens stay. Under Wayland
    // the X display is ignored, and an empty name counts as wayland-0.
    for (const auto& r : rows) {
        EXPECT_EQ(platform::instanceSocketName(QString::fromUtf8(r.platform),
                                               QString::fromUtf8(r.display),
                                               QString::fromUtf8(r.wayland)),
                  QString::fromUtf8(r.name))
            << r.display << " " << r.wayland;
    }
    // A display name of 200 characters must still give a bounded result, 64 characters after the
    // prefix, because the path of a Unix socket has a small fixed limit.
    const QString longName =
        platform::instanceSocketName(QStringLiteral("xcb"), QString(200, u'a'), QString());
    EXPECT_EQ(longName.size(), QStringLiteral("instance-").size() + 64);
}

}  // namespace
