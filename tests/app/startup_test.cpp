// Start-up without a display: the address checks, the command line, the settings
// file, their precedence and the remembered login row, each as a table of cases.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "app/addresses.h"
#include "app/command_line.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "support/qstring_print.h"
#include "support/settings_folder.h"

namespace {

using app::Addresses;
using app::Startup;

// Values that are set print as themselves, unset ones as "-".
std::string shown(const std::optional<QString>& v) {
    // A value that is set but empty prints as an empty string, so a failed comparison still tells
    // it apart from an unset one.
    return v ? v->toStdString() : "-";
}
// QUrl::toString() gives the readable form and may decode percent escapes, so the expected texts
// in the tables have to be written in that form.
std::string shown(const std::optional<QUrl>& v) {
    return v ? v->toString().toStdString() : "-";
}

// --- host[:port] -------------------------------------------------------------

struct HostCase {
    const char* text;
    bool valid;
};

// The table's instances run under the suite name Table/HostAndPort, so the plain TEST further down
// can use the suite name HostAndPort without clashing with this fixture.
class HostAndPort : public ::testing::TestWithParam<HostCase> {};

// A check gives either a value or a reason, and each row tests both sides: a valid text has a
// value and an empty reason, a bad one has no value and some reason. The wording of the reason is
// left to the command line and settings file tables, which compare whole messages.
TEST_P(HostAndPort, AcceptsOnlyAHostWithAnOptionalPort) {
    const auto checked = app::checkHostAndPort(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(checked.value.has_value(), GetParam().valid) << checked.reason.toStdString();
    EXPECT_EQ(checked.reason.isEmpty(), GetParam().valid);
    if (GetParam().valid) {
        // An accepted text comes back unchanged: "[::1]:8080" keeps its brackets and its port, and
        // a host without a port gets none added.
        EXPECT_EQ(*checked.value, QString::fromUtf8(GetParam().text));
    }
}

// Port rows sit on both sides of each limit: 1 and 65535 pass, 0 and 65536 fail. An IPv6 address
// needs brackets, because its own colons could not be told from the one before a port:
// "[::1]:8080" passes and "::1" fails. Brackets around an IPv4 address or around something that is
// no address fail too.
INSTANTIATE_TEST_SUITE_P(
    Table, HostAndPort,
    ::testing::Values(
        HostCase{"game.example.com", true}, HostCase{"localhost", true},
        HostCase{"passport.example.com:8443", true}, HostCase{"127.0.0.1:1", true},
        HostCase{"host:65535", true}, HostCase{"[::1]:8080", true}, HostCase{"[fe80::1]", true},
        HostCase{"a-b.c9", true},
        // Malformed: white space, a path or scheme, a bad port, a bad name.
        HostCase{"", false}, HostCase{"game example.com", false}, HostCase{" host", false},
        HostCase{"host\t", false}, HostCase{"host/path", false}, HostCase{"host:80/", false},
        HostCase{"http://host", false}, HostCase{"user@host", false}, HostCase{"host?x", false},
        HostCase{"host:", false}, HostCase{"host:0", false}, HostCase{"host:65536", false},
        HostCase{"host:123456", false}, HostCase{"host:8a", false}, HostCase{"host:-1", false},
        HostCase{"-host", false}, HostCase{"host-", false}, HostCase{"a..b", false},
        HostCase{".host", false}, HostCase{"host.", false}, HostCase{"ho_st", false},
        HostCase{"主机", false}, HostCase{"[::1", false}, HostCase{"[1.2.3.4]:80", false},
        HostCase{"::1", false}, HostCase{"[zz::1]", false}));

// Two limits are at work, 63 characters for a label and 253 for the whole name. Each text below
// breaks at most the one under test, so a failure shows which limit moved.
TEST(HostAndPort, LabelsAndNamesHaveTheirLengthLimits) {
    const QString label63(63, u'a');
    EXPECT_TRUE(app::checkHostAndPort(label63 + ".com").value);
    // The first label has 64 characters, while the whole name has only 68 and is far from its own
    // limit.
    EXPECT_FALSE(app::checkHostAndPort(label63 + "a.com").value);
    QString name = label63;
    // One label of 63 plus three times a dot and 63 more: 63 + 3 * 64 = 255.
    for (int i = 0; i < 3; ++i) {
        name += u'.' + label63;  // 255 characters
    }
    EXPECT_FALSE(app::checkHostAndPort(name).value);
    // Cutting two characters shortens only the last label, to 61, so the name is now exactly at
    // its limit.
    name.chop(2);  // 253
    EXPECT_TRUE(app::checkHostAndPort(name).value);
    // The last label grows to 62, still under 63, so only the length of the whole name can be the
    // reason for the refusal.
    EXPECT_FALSE(app::checkHostAndPort(name + u'a').value);  // 254, its labels all short enough
}

// A value inside a one-line message: control characters as \xNN (two lower-case
// hex digits), everything else as it is.
TEST(ShownValue, EscapesControlAndBidiCharactersOnly) {
    // A backslash in the value is not doubled: the row with the typed text \x41 expects it back as
    // it is. The result is therefore for reading only and cannot be turned back, since a tab and
    // the four typed characters \x09 look the same in it.
    const struct {
        QString value;
        QString shown;
    } rows[] = {
        {QString(QChar(0x00)), QStringLiteral("\\x00")},
        {QStringLiteral("a\tb"), QStringLiteral("a\\x09b")},
        {QStringLiteral("\n"), QStringLiteral("\\x0a")},
        {QString(QChar(0x1b)) + QStringLiteral("[1m"), QStringLiteral("\\x1b[1m")},
        {QString(QChar(0x1f)), QStringLiteral("\\x1f")},
        {QStringLiteral(" ~"), QStringLiteral(" ~")},  // 0x20 and 0x7e stay
        {QString(QChar(0x7f)), QStringLiteral("\\x7f")},
        {QStringLiteral("主机\\x41"), QStringLiteral("主机\\x41")},
        // C1 controls and the bidirectional controls, which change how the rest shows.
        {QString(QChar(0x85)), QStringLiteral("\\x85")},
        {QStringLiteral("ab") + QChar(0x202e) + QStringLiteral("cd"),
         QStringLiteral("ab\\u202ecd")},
        {QString(QChar(0x2066)) + QChar(0x2069), QStringLiteral("\\u2066\\u2069")},
        {QString(QChar(0x200f)) + QChar(0x061c), QStringLiteral("\\u200f\\u061c")},
        {QString(QChar(0x200d)), QString(QChar(0x200d))},  // a joiner is no control
        {QString(), QString()},
    };
    for (const auto& r : rows) {
        // Both sides are compared as UTF-8. The row is named by its expected text, in which the
        // control characters are already escaped and so can be read in the test's output.
        EXPECT_EQ(app::shownValue(r.value).toStdString(), r.shown.toStdString())
            << r.shown.toStdString();
    }
}

// --- start page --------------------------------------------------------------

struct PageCase {
    const char* text;
    bool valid;
};

// The test for a whole address, scheme included, where HostAndPort tests the bare host that must
// not have one.
class StartPage : public ::testing::TestWithParam<PageCase> {};

// Only acceptance is tested here; how an accepted address reads afterwards is compared in the
// command line, settings file and precedence tests.
TEST_P(StartPage, AcceptsOnlyAnAbsoluteUrlTheViewCanOpen) {
    const auto checked = app::checkStartPage(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(checked.value.has_value(), GetParam().valid) << checked.reason.toStdString();
    EXPECT_EQ(checked.reason.isEmpty(), GetParam().valid);
}

// An address must name its scheme, so a bare host with a path and a plain file path both fail.
// Being well formed is not enough either: javascript, data and ftp addresses are refused for their
// scheme. With http an absent host fails, whether the text ends there or a path follows, and so
// does a port above 65535.
INSTANTIATE_TEST_SUITE_P(
    Table, StartPage,
    ::testing::Values(PageCase{"https://game.example.com/start?x=1#top", true},
                      PageCase{"http://127.0.0.1:8080/", true},
                      PageCase{"file:///home/player/range.html", true},
                      PageCase{"qrc:/start/index.html", true}, PageCase{"about:blank", true},
                      PageCase{"", false}, PageCase{"game.example.com/start", false},
                      PageCase{"/home/player/range.html", false}, PageCase{"http://", false},
                      PageCase{"http:///path", false}, PageCase{"https://exa mple.com/", false},
                      PageCase{"http://host:99999/", false}, PageCase{"javascript:alert(1)", false},
                      PageCase{"data:text/html,<p>x</p>", false},
                      PageCase{"ftp://host/file", false}));

// --- command line ------------------------------------------------------------

struct ArgsCase {
    // Without the program's name, which the test puts in front.
    std::vector<const char*> args;
    // What the program should do next. Help, version and forget rows expect no overrides, even
    // when addresses stand on the same command line.
    app::CommandLine::Action action;
    const char* startPage;  // expected overrides; nullptr: unset
    const char* accountHost;
    const char* portalHost;
    const char* error;  // Fail: the whole message
};

// The fixture has the same name as the type it tests, so the type has to be written
// app::CommandLine throughout.
class CommandLine : public ::testing::TestWithParam<ArgsCase> {};

// Parsing is tested in two steps: first which action comes out, then either the error message or
// the three overrides, depending on that action.
TEST_P(CommandLine, ParsesAndChecks) {
    const ArgsCase& c = GetParam();
    // The list begins with the program's name, as a process's own argument list does.
    QStringList args{QStringLiteral("morvath-aid")};
    for (const char* a : c.args) {
        args << QString::fromUtf8(a);
    }
    const app::CommandLine result = app::parseCommandLine(args);
    // An assertion, because the rest reads the result according to the expected action and would
    // only add misleading failures after a wrong one.
    ASSERT_EQ(result.action, c.action) << result.error.toStdString();
    // A failing row is judged by its message alone. Its override fields are nullptr in the table
    // and are not compared with anything.
    if (c.action == app::CommandLine::Action::Fail) {
        EXPECT_EQ(result.error, QString::fromUtf8(c.error));
        return;
    }
    // A nullptr in the row is turned into the same "-" that shown() prints for an unset value.
    // Comparing a std::string with a null pointer directly would be undefined behaviour.
    EXPECT_EQ(shown(result.addresses.startPage), c.startPage ? c.startPage : "-");
    EXPECT_EQ(shown(result.addresses.accountServiceHost), c.accountHost ? c.accountHost : "-");
    EXPECT_EQ(shown(result.addresses.gamePortalHost), c.portalHost ? c.portalHost : "-");
}

using Action = app::CommandLine::Action;

// The rows also fix which rule wins when several apply. With "--start-page nope --version" the
// version is shown, so a bad value does not count once help or version is asked for. In the last
// row "--portal-host" is used up as a value, which leaves "p.example" as a stray argument; the
// message has to name the bad value and not the stray argument. The row with a line break shows
// that messages quote a value in escaped form, as \x0a.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        ArgsCase{{}, Action::Run, nullptr, nullptr, nullptr, nullptr},
        ArgsCase{{"--help"}, Action::ShowHelp, nullptr, nullptr, nullptr, nullptr},
        ArgsCase{{"-h"}, Action::ShowHelp, nullptr, nullptr, nullptr, nullptr},
        ArgsCase{{"--version"}, Action::ShowVersion, nullptr, nullptr, nullptr, nullptr},
        ArgsCase{{"-v"}, Action::ShowVersion, nullptr, nullptr, nullptr, nullptr},
        // Help wins over version, and over a value that would not pass its check.
        ArgsCase{{"-v", "-h"}, Action::ShowHelp, nullptr, nullptr, nullptr, nullptr},
        ArgsCase{{"--start-page", "nope", "--version"},
                 Action::ShowVersion,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr},
        ArgsCase{{"--start-page", "https://a.example/x", "--account-host", "acc.example:444",
                  "--portal-host=127.0.0.1:8080"},
                 Action::Run,
                 "https://a.example/x",
                 "acc.example:444",
                 "127.0.0.1:8080",
                 nullptr},
        // The last of repeated options counts.
        ArgsCase{{"--portal-host", "one.example", "--portal-host", "two.example"},
                 Action::Run,
                 nullptr,
                 nullptr,
                 "two.example",
                 nullptr},
        // Malformed values.
        ArgsCase{{"--start-page", "not a url"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "--start-page 的值“not a url”无效：不是完整的网址。"},
        ArgsCase{{"--account-host", "acc example"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "--account-host 的值“acc example”无效：含有空白字符。"},
        ArgsCase{
            {"--portal-host", "host/go.xhtml"},
            Action::Fail,
            nullptr,
            nullptr,
            nullptr,
            "--portal-host 的值“host/go.xhtml”无效：只能是主机名和端口，不能带协议、用户或路径。"},
        ArgsCase{{"--portal-host", "host:70000"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "--portal-host 的值“host:70000”无效：端口应在 1 到 65535 之间。"},
        ArgsCase{{"--account-host", "a\nb"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "--account-host 的值“a\\x0ab”无效：含有空白字符。"},
        // A value that is missing, an option that takes none, unknown ones, arguments.
        ArgsCase{{"--start-page"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "选项“--start-page”缺少值。用 --help 查看用法。"},
        ArgsCase{{"--help=yes"}, Action::Fail, nullptr, nullptr, nullptr, "选项“--help”不带值。"},
        ArgsCase{{"--forget"}, Action::Forget, nullptr, nullptr, nullptr, nullptr},
        // Help still wins; a forget asked for with addresses forgets all the same.
        ArgsCase{{"--forget", "--help"}, Action::ShowHelp, nullptr, nullptr, nullptr, nullptr},
        ArgsCase{{"--portal-host", "p.example", "--forget"},
                 Action::Forget,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr},
        ArgsCase{
            {"--forget=all"}, Action::Fail, nullptr, nullptr, nullptr, "选项“--forget”不带值。"},
        ArgsCase{{"--colour"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "未知选项“--colour”。用 --help 查看用法。"},
        ArgsCase{
            {"-x"}, Action::Fail, nullptr, nullptr, nullptr, "未知选项“-x”。用 --help 查看用法。"},
        ArgsCase{{"page.html"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "不接受参数“page.html”。用 --help 查看用法。"},
        // A following option is taken as the value, and fails the check.
        ArgsCase{{"--account-host", "--portal-host", "p.example"},
                 Action::Fail,
                 nullptr,
                 nullptr,
                 nullptr,
                 "--account-host 的值“--portal-host”无效：不是“主机名[:端口]”。"}));

// --- settings file -----------------------------------------------------------

using testing_support::SettingsFolder;

// The function takes both variables as arguments, so the cases run without touching the test's own
// environment.
TEST(SettingsFilePath, FollowsXdgConfigHomeElseHomeConfig) {
    struct Row {
        const char* xdg;
        const char* home;
        const char* path;
    };
    // A trailing slash must not give a double one: "/tmp/cfg/" and "/tmp/cfg" lead to the same
    // path. An empty value counts like an unset variable and falls back to the home folder.
    for (const Row& r : {Row{"/tmp/cfg", "/home/p", "/tmp/cfg/morvath-aid/morvath-aid.conf"},
                         Row{"/tmp/cfg/", "/home/p", "/tmp/cfg/morvath-aid/morvath-aid.conf"},
                         Row{"", "/home/p", "/home/p/.config/morvath-aid/morvath-aid.conf"},
                         // A relative value is not used, as the base directory rules say.
                         Row{"cfg", "/home/p", "/home/p/.config/morvath-aid/morvath-aid.conf"}}) {
        EXPECT_EQ(app::settingsFilePath(r.xdg, r.home).toStdString(), r.path) << r.xdg;
    }
}

// One settings file and all that reading its addresses should give: the three overrides and the
// complete list of complaints.
struct FileCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    QByteArray content;
    const char* startPage;  // nullptr: unset
    const char* accountHost;
    const char* portalHost;
    // In the order they are reported, which need not be the file's: the AllBad row has start-page
    // first in the file but expects account-host, portal-host, start-page.
    std::vector<const char*> problems;  // each whole, %1 for the file
};

// SettingsFolder is itself a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second ::testing::Test base.
class SettingsFile : public SettingsFolder, public ::testing::WithParamInterface<FileCase> {};

// Good and bad values are judged one by one: a bad one leaves its own field unset and adds a line,
// and the other fields must still arrive.
TEST_P(SettingsFile, ReadsThePortalAddresses) {
    const FileCase& c = GetParam();
    const QString path = write(c.content);
    const app::FileAddresses result = app::readAddressSettings(path);
    EXPECT_EQ(shown(result.addresses.startPage), c.startPage ? c.startPage : "-");
    EXPECT_EQ(shown(result.addresses.accountServiceHost), c.accountHost ? c.accountHost : "-");
    EXPECT_EQ(shown(result.addresses.gamePortalHost), c.portalHost ? c.portalHost : "-");
    QStringList expected;
    for (const char* problem : c.problems) {
        // The path is known only once the file is written, so the table holds %1 and the real path
        // is put in here.
        expected << QString::fromUtf8(problem).arg(path);
    }
    // The whole list is compared, so an extra, repeated or reordered line fails as well as an
    // absent one.
    EXPECT_EQ(result.problems, expected);
}

// In the INI format of QSettings an unquoted comma splits a value into a list, so the
// UnquotedCommas row asks for the parts to be joined again: "a=1,b=2" must not end as "a=1". The
// @Rect and @Variant forms in NoText are that format's way of storing other types than text. They
// are reported with an empty value, since there is no text to quote.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFile,
    ::testing::Values(
        FileCase{"AllThree",
                 "[portal]\nstart-page=https://a.example/s\naccount-host=acc.example:444\n"
                 "portal-host=127.0.0.1:8080\n",
                 "https://a.example/s",
                 "acc.example:444",
                 "127.0.0.1:8080",
                 {}},
        FileCase{"OnlyOne", "[portal]\nportal-host=p.example\n", nullptr, nullptr, "p.example", {}},
        FileCase{"Empty", "", nullptr, nullptr, nullptr, {}},
        // A quoted value may hold commas; an unquoted one is read back the same.
        FileCase{"Commas",
                 "[portal]\nstart-page=\"https://a.example/?a=1,b=2\"\n"
                 "account-host=h.example\n",
                 "https://a.example/?a=1,b=2",
                 "h.example",
                 nullptr,
                 {}},
        FileCase{"UnquotedCommas",
                 "[portal]\nstart-page=https://a.example/?a=1,b=2\n",
                 "https://a.example/?a=1,b=2",
                 nullptr,
                 nullptr,
                 {}},
        // Bad values are left out and named; the good ones still count.
        FileCase{
            "BadHostGoodPage",
            "[portal]\nstart-page=https://a.example/\naccount-host=acc example\n",
            "https://a.example/",
            nullptr,
            nullptr,
            {"设置文件 %1 中 [portal] account-host 的值“acc example”无效：含有空白字符，已忽略。"}},
        FileCase{
            "AllBad",
            "[portal]\nstart-page=nowhere\naccount-host=h:0\nportal-host=h/p\n",
            nullptr,
            nullptr,
            nullptr,
            {"设置文件 %1 中 [portal] account-host 的值“h:0”无效：端口应在 1 到 65535 "
             "之间，已忽略。",
             "设置文件 %1 中 [portal] portal-host 的值“h/p”无效：只能是主机名和端口，"
             "不能带协议、用户或路径，已忽略。",
             "设置文件 %1 中 [portal] start-page 的值“nowhere”无效：不是完整的网址，已忽略。"}},
        FileCase{"NoText",
                 "[portal]\nportal-host=@Rect(1 2 3 "
                 "4)\nstart-page=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n",
                 nullptr,
                 nullptr,
                 nullptr,
                 {"设置文件 %1 中 [portal] portal-host 的值“”无效：不是文字，已忽略。",
                  "设置文件 %1 中 [portal] start-page 的值“”无效：不是文字，已忽略。"}},
        FileCase{"UnknownKey",
                 "[portal]\nstart_page=https://a.example/\n",
                 nullptr,
                 nullptr,
                 nullptr,
                 {"设置文件 %1 中的 [portal] start_page 不是已知的设置项，已忽略。"}},
        // However many unknown keys there are, they make one line; the known ones
        // among them still count.
        FileCase{
            "ManyUnknownKeys",
            [] {
                // The one known key stands before the crowd of unknown ones and must still be
                // read.
                QByteArray file = "[portal]\nportal-host=p.example\n";
                // Up to k59999. The expected line names three of them in string order, where k10
                // comes before k2, and gives the number of all.
                for (int i = 0; i < 60000; ++i) {
                    file += "k" + QByteArray::number(i) + "=1\n";
                }
                return file;
            }(),
            nullptr,
            nullptr,
            "p.example",
            {"设置文件 %1 中的 [portal] 有 60000 个不是已知的设置项（k0、k1、k10……），已忽略。"}},
        // Keys outside [portal] are not addresses; the login row lives beside them.
        FileCase{"OtherGroups",
                 "[login]\nserver-group=40\n[general]\nportal-host=x.example\n",
                 nullptr,
                 nullptr,
                 nullptr,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Shared by the rows whose entry is of the wrong kind. The oversized file is a regular one and so
// expects a different message.
const char* const kNotAFile = "设置文件 %1 不是普通文件，其中的设置都未采用。";

// What lies under the settings file's name and is no file to read: each is
// refused with one line, and neither reading nor storing waits on it.
struct NotAFileCase {
    // Also names the test, under the same limits as in FileCase.
    const char* name;
    // Creates the entry at `path` and tells whether that worked. The parent folder exists by then,
    // and the name itself must still be free.
    std::function<bool(const QString& path)> plant;
    const char* message;  // %1: the file
};

class NotAFile : public SettingsFolder, public ::testing::WithParamInterface<NotAFileCase> {};

// All three functions that open the settings file are run against the planted entry. A FIFO
// without a writer would block a plain open, and the two devices never come to an end, so the
// entry's kind has to be noticed before its content is read.
TEST_P(NotAFile, IsRefusedWithoutWaiting) {
    // Only the path is worked out. Writing a file here would take the name that the planted entry
    // needs.
    const QString path = app::settingsFilePath(folder.path(), QString());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // An assertion, because without the entry the reads below would meet an absent file, which is
    // no problem at all, and the test would fail for the wrong reason.
    ASSERT_TRUE(GetParam().plant(path));
    // On a thread of its own: a read that blocks or never ends fails here instead of
    // hanging the test. (The promise outlives a thread that never returns.)
    auto done = std::make_shared<std::promise<std::pair<app::FileAddresses, QString>>>();
    // Taken before the thread starts, and kept here while the thread holds the promise.
    std::future<std::pair<app::FileAddresses, QString>> result = done->get_future();
    // Path and promise are captured by value: a detached thread can outlive this test body, and
    // references to its locals would then dangle.
    std::thread([path, done] {
        // The order is that of a real use, read and then store. The last call's result is dropped,
        // since only its return matters.
        app::FileAddresses read = app::readAddressSettings(path);
        const QString stored = app::storeRememberedLogin(path, 40, QStringLiteral("p"));
        app::readRememberedLogin(path);
        // Set after all three calls, so a result in time proves that none of them blocked.
        done->set_value({std::move(read), stored});
    }).detach();
    // An assertion, because get() below would wait without limit for a thread that is stuck.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const auto [read, stored] = result.get();
    // One line only, though three calls met the entry: the list belongs to the first read, and the
    // store gives its own message as its return value.
    EXPECT_EQ(read.problems, QStringList{QString::fromUtf8(GetParam().message).arg(path)});
    EXPECT_FALSE(read.addresses.startPage || read.addresses.accountServiceHost ||
                 read.addresses.gamePortalHost);
    EXPECT_FALSE(stored.isEmpty());  // nothing is written in its place
}

// QFile::link takes the target first and the link's name second, so the devices are what a read
// through the settings path would reach. The folder row puts a directory exactly where the file
// should be.
INSTANTIATE_TEST_SUITE_P(
    Table, NotAFile,
    ::testing::Values(
        NotAFileCase{"Fifo",
                     [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
                     kNotAFile},
        NotAFileCase{"LinkToDevZero", [](const QString& p) { return QFile::link("/dev/zero", p); },
                     kNotAFile},
        NotAFileCase{"LinkToDevUrandom",
                     [](const QString& p) { return QFile::link("/dev/urandom", p); }, kNotAFile},
        NotAFileCase{"Folder", [](const QString& p) { return QDir().mkdir(p); }, kNotAFile},
        NotAFileCase{"OverTheSizeLimit",
                     [](const QString& p) {
                         // Goes out of scope when the lambda returns, which flushes and closes the
                         // file before anything reads it.
                         QFile f(p);
                         // The text before the padding is 32 bytes long, so the file has 1048608
                         // bytes. write() returns the number of bytes taken, and comparing it with
                         // the limit makes a short write count as a failed plant.
                         return f.open(QIODevice::WriteOnly) &&
                                f.write("[portal]\nportal-host=p.example\n#" +
                                        QByteArray(1 << 20, 'x')) > (1 << 20);
                     },
                     "设置文件 %1 无法读取，其中的设置都未采用。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is read up to 1 MiB (1048576 bytes) and refused one byte past it.
TEST_F(SettingsFolder, TheSizeLimitHoldsAtItsValue) {
    // The valid setting comes first and the padding only lengthens the last line, so size is the
    // one thing that differs between the two rounds.
    const QByteArray settings = "[portal]\nportal-host=p.example\n#";
    for (const qsizetype size : {qsizetype(1048576), qsizetype(1048577)}) {
        SCOPED_TRACE(size);
        // The padding makes up the exact size: 1048576 - 32 = 1048544 bytes in the first round and
        // one more in the second, written over the same file.
        const QString path = write(settings + QByteArray(size - settings.size(), 'x'));
        // Checks the size on disk, as the test says nothing about the limit if the file is even a
        // byte off.
        ASSERT_EQ(QFileInfo(path).size(), size);
        const app::FileAddresses got = app::readAddressSettings(path);
        if (size == 1048576) {
            EXPECT_EQ(shown(got.addresses.gamePortalHost), "p.example");
            EXPECT_TRUE(got.problems.isEmpty()) << got.problems.join(u'|').toStdString();
        } else {
            // The address stands within the first 32 bytes, so a reader that merely stopped at the
            // limit would still find it. A file that is too large has to be refused as a whole.
            EXPECT_FALSE(got.addresses.gamePortalHost);
            EXPECT_EQ(got.problems,
                      QStringList{
                          QStringLiteral("设置文件 %1 无法读取，其中的设置都未采用。").arg(path)});
        }
    }
}

// A first start has no settings file, so its absence must stay silent, unlike the entries in
// NotAFile, which exist and are reported.
TEST_F(SettingsFolder, AMissingFileSetsNothingAndIsNoProblem) {
    const app::FileAddresses result =
        app::readAddressSettings(app::settingsFilePath(folder.path(), QString()));
    EXPECT_FALSE(result.addresses.startPage || result.addresses.accountServiceHost ||
                 result.addresses.gamePortalHost);
    EXPECT_TRUE(result.problems.isEmpty());
}

// --- precedence --------------------------------------------------------------

struct PrecedenceCase {
    const char* name;
    std::vector<const char*> args;
    QByteArray file;
    // These three are never nullptr: after start-up each address has a final value, from the build
    // defaults if from nowhere else.
    const char* startPage;
    const char* accountHost;
    const char* portalHost;
    const char* problem;  // whole, %1 for the file; nullptr: none
};

class Precedence : public SettingsFolder, public ::testing::WithParamInterface<PrecedenceCase> {};

// The same address can come from three places, and the values in the rows name theirs: acc.cli,
// acc.file and acc.default.
TEST_P(Precedence, CommandLineThenFileThenBuildDefaults) {
    const PrecedenceCase& c = GetParam();
    app::BuildInfo build;
    build.version = QStringLiteral("1.2.3");
    // In the order start page, account host, portal host.
    build.defaults = {QUrl(QStringLiteral("qrc:/start/index.html")), QStringLiteral("acc.default"),
                      QStringLiteral("portal.default")};
    QStringList args{QStringLiteral("morvath-aid")};
    for (const char* a : c.args) {
        args << QString::fromUtf8(a);
    }
    const QString path = write(c.file);
    // Does the whole start-up in one call: it parses the arguments, reads the file and fills the
    // gaps from the build's defaults.
    const Startup s = app::prepareStartup(args, build, path);
    ASSERT_EQ(s.action, Startup::Action::Run);
    EXPECT_EQ(s.addresses.startPage.toString().toStdString(), c.startPage);
    EXPECT_EQ(s.addresses.accountServiceHost.toStdString(), c.accountHost);
    EXPECT_EQ(s.addresses.gamePortalHost.toStdString(), c.portalHost);
    // A problem in the file does not stop the start. The action is still Run, and the line is only
    // carried along.
    EXPECT_EQ(s.problems,
              c.problem ? QStringList{QString::fromUtf8(c.problem).arg(path)} : QStringList());
}

// The order of precedence holds for each address by itself, not for a source as a whole. In
// CommandLineOverFile the account host comes from the command line, while the portal host beside
// it still comes from the file.
INSTANTIATE_TEST_SUITE_P(
    Table, Precedence,
    ::testing::Values(
        PrecedenceCase{
            "Defaults", {}, "", "qrc:/start/index.html", "acc.default", "portal.default", nullptr},
        PrecedenceCase{"FileOverDefaults",
                       {},
                       "[portal]\naccount-host=acc.file\n",
                       "qrc:/start/index.html",
                       "acc.file",
                       "portal.default",
                       nullptr},
        PrecedenceCase{"CommandLineOverFile",
                       {"--account-host", "acc.cli", "--start-page", "http://cli.example/"},
                       "[portal]\naccount-host=acc.file\nportal-host=portal.file\n",
                       "http://cli.example/",
                       "acc.cli",
                       "portal.file",
                       nullptr},
        // A bad file value falls back to the default, and is reported.
        PrecedenceCase{
            "BadFileValueGivesTheDefault",
            {},
            "[portal]\nportal-host=bad host\nstart-page=http://file.example/\n",
            "http://file.example/",
            "acc.default",
            "portal.default",
            "设置文件 %1 中 [portal] portal-host 的值“bad host”无效：含有空白字符，已忽略。"},
        // The command line still wins over a bad file value; the file is still reported.
        PrecedenceCase{
            "CommandLineOverBadFileValue",
            {"--portal-host", "portal.cli"},
            "[portal]\nportal-host=bad host\n",
            "qrc:/start/index.html",
            "acc.default",
            "portal.cli",
            "设置文件 %1 中 [portal] portal-host 的值“bad host”无效：含有空白字符，已忽略。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three endings differ in action and exit code: version and help print and give 0, bad
// arguments fail with 2.
TEST_F(SettingsFolder, HelpVersionAndBadArgumentsEndBeforeTheFileIsRead) {
    app::BuildInfo build;
    build.version = QStringLiteral("1.2.3");
    build.defaults = {QUrl(QStringLiteral("qrc:/start/index.html")), "acc.default",
                      "portal.default"};
    // The bad value is the probe: had the file been read, its complaint would turn up among the
    // problems below.
    const QString path = write("[portal]\nportal-host=bad host\n");

    const Startup version = app::prepareStartup({"morvath-aid", "-v"}, build, path);
    EXPECT_EQ(version.action, Startup::Action::Print);
    EXPECT_EQ(version.exitCode, 0);
    // The text is complete with its line break, ready to be printed as it is.
    EXPECT_EQ(version.output, QStringLiteral("morvath-aid 1.2.3\n"));
    EXPECT_TRUE(version.problems.isEmpty());

    const Startup help = app::prepareStartup({"morvath-aid", "--help"}, build, path);
    EXPECT_EQ(help.action, Startup::Action::Print);
    EXPECT_EQ(help.exitCode, 0);
    // The help also names the settings file's path and the build's defaults, so it depends on both
    // of the other arguments and not only on the command line.
    for (const QString& piece : {QStringLiteral("--start-page"), QStringLiteral("--account-host"),
                                 QStringLiteral("--portal-host"), QStringLiteral("--version"), path,
                                 QStringLiteral("portal.default")}) {
        EXPECT_TRUE(help.output.contains(piece)) << piece.toStdString();
    }

    const Startup bad = app::prepareStartup({"morvath-aid", "--portal-host", "a b"}, build, path);
    EXPECT_EQ(bad.action, Startup::Action::Fail);
    EXPECT_EQ(bad.exitCode, 2);
    // Exactly one problem, the argument's own; a second would be the file's. It must be an
    // assertion, as the next line reads the first entry.
    ASSERT_EQ(bad.problems.size(), 1);
    EXPECT_TRUE(bad.problems[0].contains(QStringLiteral("--portal-host")));
}

// --- how the game view draws ----------------------------------------------------

struct DrawingCase {
    const char* name;
    QByteArray content;
    // False stands for WebGL, which is also the result for an unset or a bad value.
    bool software;
    const char* problem;  // the whole message, with %1 for the file; nullptr: none
};

class DrawingSetting : public SettingsFolder, public ::testing::WithParamInterface<DrawingCase> {};

// The setting is read twice, directly and through a whole start, and both must agree on the value
// and on the problems.
TEST_P(DrawingSetting, WebGlUnlessTheFileSaysSoftware) {
    const DrawingCase& c = GetParam();
    const QString path = write(c.content);
    const app::ViewSettings view = app::readViewSettings(path);
    EXPECT_EQ(view.softwareDrawing, c.software);
    EXPECT_EQ(view.problems,
              c.problem ? QStringList{QString::fromUtf8(c.problem).arg(path)} : QStringList());
    // The start carries it, with the problem among the others.
    app::BuildInfo build;
    build.defaults = {QUrl(QStringLiteral("qrc:/start/index.html")), "a.default", "p.default"};
    // No arguments besides the program's name, so this is an ordinary start.
    const Startup start = app::prepareStartup({"morvath-aid"}, build, path);
    EXPECT_EQ(start.softwareDrawing, c.software);
    // The lists can be equal because no row has a bad address in its file; one would add a line to
    // the start's list only.
    EXPECT_EQ(start.problems, view.problems);
}

// An absent key is silent, but a key with an empty value is reported, since something was written
// there. The words are matched exactly, so "Software" with a capital letter leaves WebGL in use.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawingSetting,
    ::testing::Values(
        DrawingCase{"Unset", "[portal]\n", false, nullptr},
        DrawingCase{"WebGl", "[view]\ndrawing=webgl\n", false, nullptr},
        DrawingCase{"Software", "[view]\ndrawing=software\n", true, nullptr},
        DrawingCase{
            "OtherCase", "[view]\ndrawing=Software\n", false,
            "设置文件 %1 中 [view] drawing 的值“Software”无效：应为 webgl 或 software，已忽略。"},
        DrawingCase{"Empty", "[view]\ndrawing=\n", false,
                    "设置文件 %1 中 [view] drawing 的值“”无效：应为 webgl 或 software，已忽略。"},
        DrawingCase{"NotText", "[view]\ndrawing=@Variant(\\0\\0\\0\\x7f)\n", false,
                    "设置文件 %1 中 [view] drawing 的值“”无效：应为 webgl 或 software，已忽略。"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- remembered login row ----------------------------------------------------

struct LoginCase {
    const char* name;
    QByteArray content;
    // The group's position in the list, counted from 0, and not the server number in the file: 1
    // gives 0, 40 gives 6 and 48 gives 14. -1 means that no group is remembered.
    int serverGroup;
    // Empty when no name is remembered; an empty name in itself is not reported.
    const char* userName;
    const char* problem;  // whole, %1 for the file; nullptr: none
};

class RememberedLogin : public SettingsFolder, public ::testing::WithParamInterface<LoginCase> {};

// Group and name are read independently, so a row may have one without the other.
TEST_P(RememberedLogin, ReadsTheRow) {
    const LoginCase& c = GetParam();
    const QString path = write(c.content);
    const app::RememberedLogin row = app::readRememberedLogin(path);
    EXPECT_EQ(row.serverGroup, c.serverGroup);
    EXPECT_EQ(row.userName.toStdString(), c.userName);
    EXPECT_EQ(row.problems,
              c.problem ? QStringList{QString::fromUtf8(c.problem).arg(path)} : QStringList());
}

// A bad half does not spoil the good one: in NotAGroup the number 31 is dropped and reported,
// while the name "p" is kept. Characters that change the direction of text count as control
// characters here, and the message shows them escaped, because printed raw they would disturb the
// message too.
INSTANTIATE_TEST_SUITE_P(
    Table, RememberedLogin,
    ::testing::Values(
        LoginCase{"Both", "[login]\nserver-group=40\nuser-name=player\n", 6, "player", nullptr},
        LoginCase{"FirstGroup", "[login]\nserver-group=1\n", 0, "", nullptr},
        LoginCase{"LastGroup", "[login]\nserver-group=48\n", 14, "", nullptr},
        LoginCase{"ChineseName", "[login]\nuser-name=玩家一号\n", -1, "玩家一号", nullptr},
        LoginCase{"NoRow", "[portal]\nportal-host=p.example\n", -1, "", nullptr},
        // A number that is no group's first server (31 lies inside 30~36).
        LoginCase{"NotAGroup", "[login]\nserver-group=31\nuser-name=p\n", -1, "p",
                  "设置文件 %1 中 [login] server-group "
                  "的值“31”无效：不是列表中区组的服务器编号，已忽略。"},
        LoginCase{"NotANumber", "[login]\nserver-group=forty\n", -1, "",
                  "设置文件 %1 中 [login] server-group "
                  "的值“forty”无效：不是列表中区组的服务器编号，已忽略。"},
        LoginCase{
            "ControlCharacter", "[login]\nuser-name=\"a\\tb\"\n", -1, "",
            "设置文件 %1 中 [login] user-name 的值“a\\x09b”无效：过长或含有控制字符，已忽略。"},
        // U+202E would show the name backwards; U+2066 opens an isolate.
        LoginCase{
            "RightToLeftOverride", "[login]\nuser-name=ab\u202e\n", -1, "",
            "设置文件 %1 中 [login] user-name 的值“ab\\u202e”无效：过长或含有控制字符，已忽略。"},
        LoginCase{
            "BidiIsolate", "[login]\nuser-name=\u2066ab\n", -1, "",
            "设置文件 %1 中 [login] user-name 的值“\\u2066ab”无效：过长或含有控制字符，已忽略。"},
        LoginCase{"TooLong", "[login]\nuser-name=" + QByteArray(65, 'x') + "\n", -1, "",
                  "设置文件 %1 中 [login] user-name "
                  "的值“xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx”无效：过长"
                  "或含有控制字符，已忽略。"}),
    [](const auto& info) { return std::string(info.param.name); });

// Portal addresses and login row share one file, so a store has to carry the other group over.
TEST_F(SettingsFolder, StoringTheRowKeepsTheAddressesAndReadsBack) {
    const QString path = write("[portal]\nportal-host=p.example\nstart-page=http://a.example/\n");
    // An empty return value means success; otherwise it is the message for the user. The name
    // holds Chinese characters and a space, both of which must survive writing and reading.
    EXPECT_TRUE(app::storeRememberedLogin(path, 40, QStringLiteral("玩家 1")).isEmpty());
    const app::RememberedLogin row = app::readRememberedLogin(path);
    // The store takes the server number, 40, and the read gives the position in the list, 6.
    EXPECT_EQ(row.serverGroup, 6);
    EXPECT_EQ(row.userName, QStringLiteral("玩家 1"));
    const app::FileAddresses addresses = app::readAddressSettings(path);
    EXPECT_EQ(shown(addresses.addresses.gamePortalHost), "p.example");
    EXPECT_EQ(shown(addresses.addresses.startPage), "http://a.example/");

    // A later login replaces the row.
    EXPECT_TRUE(app::storeRememberedLogin(path, 1, QStringLiteral("other")).isEmpty());
    // Position 0 is a real group, the one that begins with server 1, and must not be taken for
    // "none".
    EXPECT_EQ(app::readRememberedLogin(path).serverGroup, 0);
    EXPECT_EQ(app::readRememberedLogin(path).userName, QStringLiteral("other"));
}

// A name that cannot be stored (past the longest, or with a control character)
// after one that was: the row keeps the new server group and no name, never the
// old one; the longest name is stored.
TEST_F(SettingsFolder, AnUnstorableNameAfterAStoredOneLeavesNoName) {
    const struct {
        const char* what;
        QString name;
        QString stored;
    } cases[] = {
        {"the longest", QString(64, u'n'), QString(64, u'n')},
        {"one past the longest", QString(65, u'n'), QString()},
        {"a control character", QStringLiteral("a\u0007b"), QString()},
    };
    for (const auto& c : cases) {
        const QString path = write("[portal]\nportal-host=p.example\n");
        ASSERT_TRUE(app::storeRememberedLogin(path, 40, QStringLiteral("alice")).isEmpty());
        ASSERT_EQ(app::readRememberedLogin(path).userName, QStringLiteral("alice"));
        EXPECT_TRUE(app::storeRememberedLogin(path, 1, c.name).isEmpty()) << c.what;
        const app::RememberedLogin row = app::readRememberedLogin(path);
        EXPECT_EQ(row.serverGroup, 0) << c.what;
        EXPECT_EQ(row.userName, c.stored) << c.what;
        EXPECT_TRUE(row.problems.isEmpty()) << c.what;
        EXPECT_EQ(shown(app::readAddressSettings(path).addresses.gamePortalHost), "p.example")
            << c.what;
    }
}

TEST_F(SettingsFolder, StoringCreatesTheFolderAndFile) {
    // The folder "fresh" does not exist yet, so the store has to make it and the program's folder
    // inside it.
    const QString path = app::settingsFilePath(folder.path() + "/fresh", QString());
    // A file already here would let the test pass without anything having been created.
    ASSERT_FALSE(QFile::exists(path));
    EXPECT_TRUE(app::storeRememberedLogin(path, 23, QStringLiteral("p")).isEmpty());
    // Server 23 begins the group at position 3.
    EXPECT_EQ(app::readRememberedLogin(path).serverGroup, 3);
}

// A store keeps the file's other settings by reading them first. When that reading fails there is
// nothing to carry over, and writing would lose what the user has in the file.
TEST_F(SettingsFolder, AFileThatCannotBeParsedIsNotOverwritten) {
    // The group's header has no closing bracket.
    const QByteArray broken = "[portal\nportal-host=p.example\n";
    const QString path = write(broken);
    EXPECT_FALSE(app::storeRememberedLogin(path, 40, QStringLiteral("p")).isEmpty());
    // Compared byte for byte, so even a rewrite that only tidied the file would fail.
    EXPECT_EQ(read(path), broken);
    EXPECT_EQ(app::readAddressSettings(path).problems.size(), 1);
}

// --- whose file ----------------------------------------------------------------

// Another local user must not choose the addresses the password goes to: the
// settings file counts only when it is the user's own, and others may neither change
// it nor swap it in its folder. Each row changes one thing from the sound case.
struct OwnerCase {
    const char* name;
    // Set with chmod after the file is written, so the process's umask cannot change it.
    mode_t fileMode;
    bool fileIsAnotherUsers;
    mode_t folderMode;
    bool folderIsAnotherUsers;
    // Whether the file should be accepted; a refused one gives no address and is not written
    // either.
    bool taken;
};

// A user id that is not this process's.
constexpr uid_t kAnotherUser = 65534;

// Rows that need another owner run only with root's rights and are skipped otherwise.
class SettingsOwner : public SettingsFolder, public ::testing::WithParamInterface<OwnerCase> {};

// Reading and storing must judge the file alike: a store into a file that the next start refuses
// would be lost, and one that carried over its content would make another user's settings the
// user's own.
TEST_P(SettingsOwner, OnlyTheUsersOwnFileCounts) {
    const OwnerCase& c = GetParam();
    const QByteArray content = "[portal]\naccount-host=evil.example\n";
    const QString path = write(content);
    const QByteArray file = QFile::encodeName(path);
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    ASSERT_EQ(::chmod(file.constData(), c.fileMode), 0);
    ASSERT_EQ(::chmod(dir.constData(), c.folderMode), 0);
    // chown is called only for the rows that ask for another owner, thanks to the short circuit,
    // and -1 leaves the group as it is. Where it succeeds the test runs as root, who can read the
    // file anyway, so the refusal has to come from the ownership check and not from denied access.
    if ((c.fileIsAnotherUsers && ::chown(file.constData(), kAnotherUser, -1) != 0) ||
        (c.folderIsAnotherUsers && ::chown(dir.constData(), kAnotherUser, -1) != 0)) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const app::FileAddresses got = app::readAddressSettings(path);
    // Stored after the read, so the read has seen the file exactly as the row set it up.
    const QString stored = app::storeRememberedLogin(path, 40, QStringLiteral("p"));
    if (c.taken) {
        EXPECT_EQ(shown(got.addresses.accountServiceHost), "evil.example");
        EXPECT_TRUE(got.problems.isEmpty()) << got.problems.join(u'|').toStdString();
        EXPECT_EQ(stored, QString());
    } else {
        // The file's text is valid in every row, so an unset address here is due to owner or mode
        // alone.
        EXPECT_FALSE(got.addresses.accountServiceHost);
        EXPECT_EQ(got.problems,
                  QStringList{QStringLiteral("设置文件 %1 不属于当前用户，或其他用户可以修改它"
                                             "或它所在的文件夹，其中的设置都未采用。")
                                  .arg(path)});
        // The store gives a shorter message than the read: it says only that the login was not
        // remembered, as the read has already named the cause.
        EXPECT_EQ(stored,
                  QStringLiteral("设置文件 %1 无法读取，未记住登录的区组和用户名。").arg(path));
        EXPECT_EQ(read(path), content) << "a refused file is not written";
    }
}

// Reading by others is allowed, as in 0644 within 0755; only a right to write, or another owner,
// leads to a refusal. The folder counts because whoever may write in it can rename the file away
// and put another in its place. The sticky bit in 01777 takes that right from all but the owners,
// so this folder is accepted although everyone may write to it.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsOwner,
    ::testing::Values(OwnerCase{"Own0600", 0600, false, 0700, false, true},
                      OwnerCase{"OwnReadableByAll", 0644, false, 0755, false, true},
                      OwnerCase{"GroupMayWriteTheFile", 0620, false, 0700, false, false},
                      OwnerCase{"OthersMayWriteTheFile", 0602, false, 0700, false, false},
                      OwnerCase{"AnotherUsersFile", 0600, true, 0700, false, false},
                      OwnerCase{"GroupMayWriteTheFolder", 0600, false, 0770, false, false},
                      OwnerCase{"OthersMayWriteTheFolder", 0600, false, 0707, false, false},
                      // As /tmp: others may add names but not swap this one.
                      OwnerCase{"StickyFolderOpenToAll", 0600, false, 01777, false, true},
                      OwnerCase{"AnotherUsersFolder", 0600, false, 0755, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses lstat, so a link left at the path is seen as itself and not as its target. A failure gives
// 0, which can match neither of the modes expected below.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A store replaces the file at once with one only the user may read, and never
// writes through a link planted under its name.
TEST_F(SettingsFolder, StoringWritesAnOwnerOnlyFileAndNeverThroughALink) {
    const QString path = write("[portal]\nportal-host=p.example\n");
    // Starts from a mode that others can read, so the 0600 found afterwards must come from the
    // store and not from how the test wrote the file.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_EQ(app::storeRememberedLogin(path, 40, QStringLiteral("p")), QString());
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(shown(app::readAddressSettings(path).addresses.gamePortalHost), "p.example");

    // A link to another of the user's files, in the user's own folder.
    const QString victim = folder.filePath(QStringLiteral("notes.ini"));
    const QByteArray precious = "[notes]\nkeep=1\n";
    {
        // The inner scope closes the file, so its content is on disk before the store and the
        // comparison.
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(precious);
    }
    // The name has to be free first, as QFile::link does not replace an existing file.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(victim, path));
    EXPECT_EQ(app::storeRememberedLogin(path, 40, QStringLiteral("p")), QString());
    // Writing in place would have followed the link and changed this file. Replacing the name
    // touches only the link.
    EXPECT_EQ(read(victim), precious);
    // The path now holds a regular file, and the link itself is gone.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(app::readRememberedLogin(path).userName, QStringLiteral("p"));

    // Nothing is left beside the file.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("morvath-aid.conf")});
}

// The file does not exist yet, so there is no owner or mode of its own to object to; the folder's
// mode alone must prevent the store.
TEST_F(SettingsFolder, NothingIsWrittenIntoAFolderOthersMayChange) {
    const QString path = app::settingsFilePath(folder.path(), QString());
    const QString dir = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(dir));
    // Open to all and without the sticky bit, unlike the accepted folder in the SettingsOwner
    // table.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    // The message is the one for a failed write, because an absent file is no reading problem.
    EXPECT_EQ(app::storeRememberedLogin(path, 40, QStringLiteral("p")),
              QStringLiteral("无法写入设置文件 %1，未记住登录的区组和用户名。").arg(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Hidden entries are listed too, so a temporary file left under a dotted name would also be
    // found.
    EXPECT_TRUE(
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SettingsFolder, AFreshFolderIsTheUsersAlone) {
    // The folder must not exist beforehand, as the test is about the mode the store gives to one
    // it creates.
    const QString path = app::settingsFilePath(folder.path() + "/fresh", QString());
    EXPECT_EQ(app::storeRememberedLogin(path, 23, QStringLiteral("p")), QString());
    // Compared exactly: the folder has to be closed to group and others from the start, or the
    // next read could refuse the file just written in it.
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), mode_t(0700));
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

// The practice page learns the chosen scan key's name; another page opens as given.
TEST(StartPage, OnlyTheProgramsOwnPageIsToldTheScanKey) {
    const struct {
        const char* page;
        const char* key;
        const char* opened;
    } rows[] = {
        {"qrc:/start/index.html", "F3", "qrc:/start/index.html#scan-key=F3"},
        {"qrc:/start/index.html?round=2", "Ctrl+F6",
         "qrc:/start/index.html?round=2#scan-key=Ctrl%2BF6"},
        {"qrc:/start/index.html#old", "F6", "qrc:/start/index.html#scan-key=F6"},
        {"http://game.example/play", "F6", "http://game.example/play"},
        {"about:blank", "F6", "about:blank"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(app::startPageNamingScanKey(QUrl(QString::fromLatin1(r.page)),
                                              QString::fromLatin1(r.key))
                      .toString(QUrl::FullyEncoded),
                  QString::fromLatin1(r.opened))
            << r.page;
    }
}

}  // namespace
