// What the settings window changes, without a window: the scan key's checks, the
// entries a change writes, and the file they are written to.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <map>

#include "app/settings_file.h"
#include "app/settings_values.h"
#include "app/startup.h"
#include "support/qstring_print.h"
#include "support/settings_folder.h"

namespace {

using app::SettingChange;
using app::SettingsValues;

// --- the scan key ----------------------------------------------------------------

struct KeyCase {
    const char* text;      // as the settings file or the key field has it
    const char* accepted;  // the key as the user reads it; nullptr: refused
    const char* reason;    // why it is refused
};

// Carries only the row type: TEST_P and INSTANTIATE_TEST_SUITE_P both name this class, which is
// how each KeyCase of the table becomes a test of its own.
class ScanKey : public ::testing::TestWithParam<KeyCase> {};

// A row takes one of two paths, chosen by whether accepted is set. An accepted key is checked by
// its displayed name and then by a round trip through scanKeyText; a refused one must give no
// value and exactly the reason in the row.
TEST_P(ScanKey, OneKeyTheGameDoesNotNeed) {
    const KeyCase& c = GetParam();
    const app::Checked<QKeyCombination> key = app::parseScanKey(QString::fromUtf8(c.text));
    if (c.accepted) {
        // ASSERT rather than EXPECT, because the lines below dereference key.value and must not
        // run when the parser refused the key. The parser's reason is printed to explain the
        // failure.
        ASSERT_TRUE(key.value) << key.reason.toStdString();
        // The name is compared with accepted, not with text, since modifiers come back in a fixed
        // order: "Shift+Alt+K" is shown as "Alt+Shift+K".
        EXPECT_EQ(app::scanKeyName(*key.value), QString::fromUtf8(c.accepted));
        // Written back, it reads as the same key.
        EXPECT_EQ(app::parseScanKey(app::scanKeyText(*key.value)).value, key.value);
    } else {
        EXPECT_FALSE(key.value);
        EXPECT_EQ(key.reason, QString::fromUtf8(c.reason));
    }
}

// Modifiers do not free a reserved key: Ctrl+N and Shift+Space are refused just like N and Space,
// with the combination named in the message. The four arrow keys share one name there. "F5, F6" is
// refused as more than one key, which is a different reason from text that names no usable key.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanKey,
    ::testing::Values(
        KeyCase{"F3", "F3", nullptr}, KeyCase{"F6", "F6", nullptr},
        KeyCase{"Ctrl+F5", "Ctrl+F5", nullptr}, KeyCase{"Shift+Alt+K", "Alt+Shift+K", nullptr},
        KeyCase{"Ctrl+N", nullptr,
                "Ctrl+N 键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"N", nullptr,
                "N 键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Space", nullptr,
                "空格键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Shift+Space", nullptr,
                "Shift+空格键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Left", nullptr,
                "方向键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Right", nullptr,
                "方向键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Up", nullptr,
                "方向键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Down", nullptr,
                "方向键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Esc", nullptr,
                "Esc 键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        KeyCase{"Return", nullptr, "Return用于确认输入或切换输入框，不能用来自动定位"},
        KeyCase{"Ctrl+Enter", nullptr, "Ctrl+Enter用于确认输入或切换输入框，不能用来自动定位"},
        KeyCase{"Tab", nullptr, "Tab用于确认输入或切换输入框，不能用来自动定位"},
        KeyCase{"", nullptr, "未设置按键"},
        KeyCase{"F5, F6", nullptr, "只能设置一个按键（可带Ctrl、Shift、Alt组合键）"},
        KeyCase{"Ctrl", nullptr, "不是可用的按键"},
        KeyCase{"NoSuchKey", nullptr, "不是可用的按键"}),
    [](const auto& info) {
        // Builds the test's name from the row's text. GoogleTest wants names that are unique
        // within the suite and free of punctuation, so only letters and digits are kept: "Ctrl+F5"
        // becomes CtrlF5 and "F5, F6" becomes F5F6. Two rows that differ only in punctuation or
        // spaces would clash.
        std::string name;
        for (const char* p = info.param.text; *p; ++p) {
            // The cast matters because std::isalnum is undefined for negative values, which a
            // plain char can hold for bytes outside ASCII.
            if (std::isalnum(static_cast<unsigned char>(*p))) {
                name += *p;
            }
        }
        // The row with the empty text would otherwise have an empty name, which GoogleTest does
        // not accept.
        return name.empty() ? std::string("Empty") : name;
    });

using testing_support::SettingsFolder;

// Follows the key from the file through prepareStartup. A missing entry gives F3 silently, while
// an unusable or empty one gives F3 together with one problem line that quotes the value.
TEST_F(SettingsFolder, TheFilesScanKeyReachesTheStart) {
    const struct {
        QByteArray content;
        const char* key;
        const char* problem;  // the whole line, %1 the file; nullptr: none
    } rows[] = {
        {"[portal]\n", "F3", nullptr},
        {"[keys]\nscan=F6\n", "F6", nullptr},
        {"[keys]\nscan=Ctrl+F5\n", "Ctrl+F5", nullptr},
        {"[keys]\nscan=Space\n", "F3",
         "设置文件 %1 中 [keys] scan "
         "的值“Space”无效：空格键是游戏或自动定位要用的键（空格、方向键、N、"
         "Esc），不能用来自动定位，已忽略。"},
        {"[keys]\nscan=\n", "F3", "设置文件 %1 中 [keys] scan 的值“”无效：未设置按键，已忽略。"},
    };
    for (const auto& row : rows) {
        const QString path = write(row.content);
        app::BuildInfo build;
        // None of the rows sets a start page or a host, so the build's defaults are filled in
        // here.
        build.defaults = {QUrl(QStringLiteral("qrc:/start/index.html")), "a.default", "p.default"};
        const app::Startup start = app::prepareStartup({"morvath-aid"}, build, path);
        EXPECT_EQ(app::scanKeyName(start.scanKey), QString::fromUtf8(row.key))
            << row.content.constData();
        // The whole list is compared, so an extra problem fails the row as well as a missing one.
        // The path is put in for %1 here because it is known only once the file has been written.
        EXPECT_EQ(start.problems, row.problem
                                      ? QStringList{QString::fromUtf8(row.problem).arg(path)}
                                      : QStringList())
            << row.content.constData();
    }
}

// --- the wind area --------------------------------------------------------------------

TEST(WindArea, AnAreaInsideTheGameView) {
    // The edge rows follow from this size: 945 + 60 = 1005 and 586 + 24 = 610 just fit, and one
    // more in either direction is refused. The row with x = 2147483647 must be refused too,
    // although x plus the width does not fit in a 32-bit int.
    const QSize view(1005, 610);
    const char* shape = "应为 x,y,宽,高 四个整数";
    const struct {
        const char* text;
        std::optional<QRect> area;
        // Empty for an accepted area, so the check below also demands that success leaves no
        // reason behind.
        const char* reason;
    } rows[] = {
        {"10,20,60,24", QRect(10, 20, 60, 24), ""},
        {" 10 , 20 , 60 , 24 ", QRect(10, 20, 60, 24), ""},
        // The smallest sides, and one less.
        {"0,0,8,8", QRect(0, 0, 8, 8), ""},
        {"0,0,7,8", std::nullopt, "宽和高至少为 8"},
        {"0,0,8,7", std::nullopt, "宽和高至少为 8"},
        // The view's last column and row, and one past them.
        {"945,586,60,24", QRect(945, 586, 60, 24), ""},
        {"946,586,60,24", std::nullopt, "超出游戏画面（1005 × 610）"},
        {"945,587,60,24", std::nullopt, "超出游戏画面（1005 × 610）"},
        {"-1,0,60,24", std::nullopt, "超出游戏画面（1005 × 610）"},
        {"2147483647,0,60,24", std::nullopt, "超出游戏画面（1005 × 610）"},
        {"10,20,60", std::nullopt, shape},
        {"10,20,60,24,1", std::nullopt, shape},
        {"10,20,sixty,24", std::nullopt, shape},
        {"10.5,20,60,24", std::nullopt, shape},
        {"", std::nullopt, shape},
    };
    for (const auto& row : rows) {
        const app::Checked<QRect> checked = app::checkWindArea(QString::fromUtf8(row.text), view);
        EXPECT_EQ(checked.value, row.area) << row.text;
        EXPECT_EQ(checked.reason, QString::fromUtf8(row.reason)) << row.text;
    }
    // The written form has no spaces and is the same text as the first row, so it can be read
    // again.
    EXPECT_EQ(app::windAreaText(QRect(10, 20, 60, 24)), QStringLiteral("10,20,60,24"));
}

// QSettings reads an unquoted value with commas as a list and a quoted one as a single string, so
// both spellings are tried and must give the same area. In the refused row 10 + 2000 goes past the
// view's width of 1005, and the start then has no area and one problem line.
TEST_F(SettingsFolder, TheFilesWindAreaReachesTheStartAndGoesBackToNone) {
    const struct {
        QByteArray content;
        std::optional<QRect> area;
        const char* problem;  // the whole line, %1 the file; nullptr: none
    } rows[] = {
        {"[portal]\n", std::nullopt, nullptr},
        {"[wind]\narea=10,20,60,24\n", QRect(10, 20, 60, 24), nullptr},
        // As the program writes it, and as cleared.
        {"[wind]\narea=\"10,20,60,24\"\n", QRect(10, 20, 60, 24), nullptr},
        {"[wind]\narea=\n", std::nullopt, nullptr},
        {"[wind]\narea=10,20,2000,24\n", std::nullopt,
         "设置文件 %1 中 [wind] area 的值“10,20,2000,24”无效：超出游戏画面（1005 × "
         "610），已忽略。"},
    };
    for (const auto& row : rows) {
        const QString path = write(row.content);
        app::BuildInfo build;
        build.defaults = {QUrl(QStringLiteral("qrc:/start/index.html")), "a.default", "p.default"};
        const app::Startup start = app::prepareStartup({"morvath-aid"}, build, path);
        EXPECT_EQ(start.windArea, row.area) << row.content.constData();
        EXPECT_EQ(start.problems, row.problem
                                      ? QStringList{QString::fromUtf8(row.problem).arg(path)}
                                      : QStringList())
            << row.content.constData();
    }
    // What a change writes is read back as it was meant.
    const QString path = write("[portal]\n");
    // An empty result from storeSettings means success. ASSERT stops the test here, since the read
    // that follows says nothing if the write failed.
    ASSERT_EQ(app::storeSettings(path, {{"wind/area", "10,20,60,24"}}), QString());
    EXPECT_EQ(app::readWindAreaSetting(path, app::kGameViewSize).area, QRect(10, 20, 60, 24));
    // Clearing stores an empty string, the same entry settingsChanges gives when the area is
    // removed. It has to read back as no area.
    ASSERT_EQ(app::storeSettings(path, {{"wind/area", ""}}), QString());
    EXPECT_EQ(app::readWindAreaSetting(path, app::kGameViewSize).area, std::nullopt);
}

// --- what a change writes ----------------------------------------------------------

TEST(SettingsChanges, EachChangedFieldIsOneEntry) {
    // The common starting point: each row changes its own copy, so rows do not affect one another.
    // Fields not set here keep the defaults of SettingsValues.
    SettingsValues before;
    before.startPage = QStringLiteral("http://game.example/start");
    before.accountHost = QStringLiteral("a.example");
    before.portalHost = QStringLiteral("p.example:8080");
    before.accounts = {{30, QStringLiteral("alice")}};
    const struct {
        const char* name;
        std::function<void(SettingsValues&)> change;
        // Compared in order as well as in content. It is empty for the accounts row, because a
        // shorter account list is not an entry to write; forgottenAccounts reports that instead.
        QList<SettingChange> written;
    } rows[] = {
        {"nothing", [](SettingsValues&) {}, {}},
        {"key",
         [](SettingsValues& v) { v.scanKey = QKeyCombination(Qt::CTRL, Qt::Key_F5); },
         {{"keys/scan", "Ctrl+F5"}}},
        {"start page",
         [](SettingsValues& v) { v.startPage = QStringLiteral("qrc:/start/index.html"); },
         {{"portal/start-page", "qrc:/start/index.html"}}},
        {"account host",
         [](SettingsValues& v) { v.accountHost = QStringLiteral("b.example"); },
         {{"portal/account-host", "b.example"}}},
        {"portal host",
         [](SettingsValues& v) { v.portalHost = QStringLiteral("q.example"); },
         {{"portal/portal-host", "q.example"}}},
        {"software",
         [](SettingsValues& v) { v.softwareDrawing = true; },
         {{"view/drawing", "software"}}},
        {"accounts only", [](SettingsValues& v) { v.accounts.clear(); }, {}},
        {"wind area",
         [](SettingsValues& v) { v.windArea = QRect(10, 20, 60, 24); },
         {{"wind/area", "10,20,60,24"}}},
        {"two",
         [](SettingsValues& v) {
             // The host is changed before the key, yet the key's entry is expected first: the
             // order comes from settingsChanges, not from the order of the edits.
             v.portalHost = QStringLiteral("q.example");
             v.scanKey = QKeyCombination(Qt::Key_F6);
         },
         {{"keys/scan", "F6"}, {"portal/portal-host", "q.example"}}},
    };
    for (const auto& row : rows) {
        SettingsValues after = before;
        row.change(after);
        EXPECT_EQ(app::settingsChanges(before, after), row.written) << row.name;
    }
    // Back to software off from on.
    SettingsValues software = before;
    software.softwareDrawing = true;
    // Turning software drawing off writes "webgl" explicitly instead of giving no entry. The
    // parentheses around the list keep the preprocessor from splitting the macro's arguments at
    // the comma inside the braces.
    EXPECT_EQ(app::settingsChanges(software, before),
              (QList<SettingChange>{{"view/drawing", "webgl"}}));
    // Back to no wind area from one.
    SettingsValues wind = before;
    wind.windArea = QRect(10, 20, 60, 24);
    EXPECT_EQ(app::settingsChanges(wind, before), (QList<SettingChange>{{"wind/area", ""}}));
}

TEST(SettingsChanges, ForgottenAccountsAreThoseNoLongerListed) {
    SettingsValues before;
    // Two accounts share group 30 and differ only in name, so a comparison by group alone would
    // fail. With only bob kept, alice and carol are expected, in their original order.
    before.accounts = {{30, "alice"}, {40, "bob"}, {30, "carol"}};
    SettingsValues after = before;
    after.accounts = {{40, "bob"}};
    EXPECT_EQ(app::forgottenAccounts(before, after),
              (QList<app::Account>{{30, "alice"}, {30, "carol"}}));
    EXPECT_EQ(app::forgottenAccounts(before, before), QList<app::Account>());
}

// Only the changed entries differ afterwards; everything else the file held stays,
// and the file is the user's alone.
TEST_F(SettingsFolder, StoringChangesOnlyTheChangedEntries) {
    // The file starts out readable by others (0644), so the 0600 checked at the end can only come
    // from storing. It also holds login and account entries that the change does not mention and
    // that must survive.
    const QString path = write(
        "[portal]\nstart-page=http://game.example/start\naccount-host=a.example\n"
        "[login]\nserver-group=40\nuser-name=alice\n"
        "[accounts]\n1\\server-group=40\n1\\user-name=alice\nsize=1\n"
        "[view]\ndrawing=webgl\n");
    ::chmod(path.toLocal8Bit().constData(), 0644);
    const std::map<QString, QString> before = entries(path);
    // Guards the comparison below: expected is built from this map, so an entry lost while reading
    // the file here would go unnoticed later.
    ASSERT_EQ(before.size(), 8u);

    // One entry is new and one replaces an existing value, so the eight entries become nine.
    EXPECT_EQ(app::storeSettings(path, {{"keys/scan", "Ctrl+F5"}, {"view/drawing", "software"}}),
              QString());

    std::map<QString, QString> expected = before;
    expected["keys/scan"] = "Ctrl+F5";
    expected["view/drawing"] = "software";
    EXPECT_EQ(entries(path), expected);
    struct stat st {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions with the setuid,
    // setgid and sticky bits, so none of those may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SettingsFolder, AFileThatCannotBeReadIsLeftAsItIs) {
    // The section header lacks its closing bracket, which makes the file unreadable as settings.
    // Storing must then report the failure and keep the user's text, not replace it with a file
    // that holds only the new key.
    const QByteArray broken = "[portal\nstart-page=http://game.example/\n";
    const QString path = write(broken);
    EXPECT_EQ(app::storeSettings(path, {{"keys/scan", "F6"}}),
              QStringLiteral("设置文件 %1 无法读取，设置未保存。").arg(path));
    // Compared byte for byte rather than as entries, since this content cannot be parsed.
    EXPECT_EQ(read(path), broken);
    // Nothing to change writes nothing, not even a missing file.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("none/morvath-aid.conf"));
    // An empty change list counts as success even though neither the file nor its folder "none" is
    // there.
    EXPECT_EQ(app::storeSettings(missing, {}), QString());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

}  // namespace
