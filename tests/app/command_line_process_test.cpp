// The program itself with only its command line, and no display at all: help and
// version print and exit 0, malformed values end with one line on stderr and exit
// code 2. A program that went on to open a window would fail differently here.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/qstring_print.h"

namespace {

// Drives the built program as a separate process, one table row per run, and compares its exit
// code and both output streams in full. The test turns a row's arguments into a process started in
// an environment without a display and with an empty settings folder of its own. Since that
// folder's path differs on every run and appears in the help, the expected help is composed during
// the test instead of standing in the table.
struct RunCase {
    const char* name;
    // Each element reaches the program as one argument with no shell between, so "not a url" stays
    // a single value despite its spaces.
    std::vector<const char*> args;
    int exitCode;
    const char* out;  // the whole of standard output; "%help" for the help text
    const char* err;  // the whole of standard error
};

// The help as a user reads it, with this build's defaults and `settingsFile`.
QString helpFor(const QString& settingsFile) {
    // Compared character for character, so column spacing counts. Adjacent literals join without a
    // break: the split after "[login] " is still one printed line. Only %1 is replaced.
    return QStringLiteral(
               "用法：morvath-aid [选项]\n"
               "\n"
               "网页炮弹游戏的桌面助手：登录游戏平台，在窗口内的网页中游戏；\n"
               "按 F3（或设置中选的键）自动定位敌我位置，算出角度与力度，并可自动攻击。\n"
               "\n"
               "选项：\n"
               "  -h, --help                    显示本帮助后退出\n"
               "  -v, --version                 显示版本后退出\n"
               "  --forget                      清除游戏网页保存的数据（本地存储、缓存）后退出\n"
               "  --start-page <网址>           启动时游戏区打开的页面\n"
               "                                （内置：qrc:/start/index.html）\n"
               "  --account-host <主机[:端口]>  账号服务，HTTPS（内置：passport.example.com）\n"
               "  --portal-host <主机[:端口]>   游戏门户，HTTP（内置：game.example.com）\n"
               "\n"
               "设置文件：%1\n"
               "  [portal] 组中的 start-page、account-host、portal-host 与上面三个选项相同。\n"
               "  命令行优先于设置文件，设置文件优先于内置值；无效的值会被报告并忽略。\n"
               "  登录成功后，[login] "
               "组记住所选区组和用户名；勾选“记住密码”时，密码存入桌面的密钥环，从不写入文件。\n"
               "  [view] 组中 drawing=software 让游戏区全用软件绘制（没有 WebGL），\n"
               "  默认的 drawing=webgl 给网页 WebGL。\n"
               "  [keys] 组中 scan= 是自动定位键（默认 F3）。\n"
               "  这些设置也可在程序的设置窗口中修改（主窗口中按 Ctrl+,）。\n")
        .arg(settingsFile);
}

class ProgramCommandLine : public ::testing::TestWithParam<RunCase> {};

TEST_P(ProgramCommandLine, EndsWithoutADisplay) {
    const RunCase& c = GetParam();
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Overrides an inherited platform choice such as offscreen, under which a window could open
    // even without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Keeps the user's own settings out of the run and fixes the settings path that the help
    // prints.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess aid;
    aid.setProcessEnvironment(env);
    QStringList args;
    for (const char* a : c.args) {
        args << QString::fromUtf8(a);
    }
    aid.start(QStringLiteral(MORVATH_AID_EXE), args);
    // False on a timeout and also when the program could not be started; the assertion then stops
    // before any result is read.
    ASSERT_TRUE(aid.waitForFinished(30000));
    // Checked apart from the exit code, which means nothing after a crash.
    EXPECT_EQ(aid.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aid.exitCode(), c.exitCode);
    // The QByteArray makes this a comparison of contents; two plain char pointers would compare
    // addresses.
    const QString expectedOut =
        QByteArray(c.out) == "%help"
            ? helpFor(config.filePath(QStringLiteral("morvath-aid/morvath-aid.conf")))
            : QString::fromUtf8(c.out);
    EXPECT_EQ(QString::fromUtf8(aid.readAllStandardOutput()), expectedOut);
    // Rows that succeed expect an empty string, so even a stray warning on stderr fails them.
    EXPECT_EQ(QString::fromUtf8(aid.readAllStandardError()), QString::fromUtf8(c.err));
}

// Row names become test name suffixes, so they must be unique and free of spaces. In
// ValueWithNewline the argument holds a real line break, a, newline, b, and the message must show
// it as the visible text a\x0ab, which keeps the error on one line.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramCommandLine,
    ::testing::Values(
        RunCase{"Help", {"--help"}, 0, "%help", ""}, RunCase{"ShortHelp", {"-h"}, 0, "%help", ""},
        RunCase{"Version", {"--version"}, 0, "morvath-aid " MORVATH_VERSION "\n", ""},
        RunCase{"ShortVersion", {"-v"}, 0, "morvath-aid " MORVATH_VERSION "\n", ""},
        RunCase{"NotAUrl",
                {"--start-page", "not a url"},
                2,
                "",
                "morvath-aid: --start-page 的值“not a url”无效：不是完整的网址。\n"},
        RunCase{"HostWithSpace",
                {"--account-host", "acc example.com"},
                2,
                "",
                "morvath-aid: --account-host 的值“acc example.com”无效：含有空白字符。\n"},
        RunCase{"HostWithPath",
                {"--portal-host", "game.example.com/go"},
                2,
                "",
                "morvath-aid: --portal-host 的值“game.example.com/go”无效：只能是主机名和端口，"
                "不能带协议、用户或路径。\n"},
        RunCase{"BadPort",
                {"--portal-host", "game.example.com:0"},
                2,
                "",
                "morvath-aid: --portal-host 的值“game.example.com:0”无效：端口应在 1 到 65535 "
                "之间。\n"},
        RunCase{"ValueWithNewline",
                {"--portal-host", "a\nb"},
                2,
                "",
                "morvath-aid: --portal-host 的值“a\\x0ab”无效：含有空白字符。\n"},
        RunCase{"MissingValue",
                {"--account-host"},
                2,
                "",
                "morvath-aid: 选项“--account-host”缺少值。用 --help 查看用法。\n"},
        RunCase{"UnknownOption",
                {"--frobnicate"},
                2,
                "",
                "morvath-aid: 未知选项“--frobnicate”。用 --help 查看用法。\n"},
        RunCase{"Argument",
                {"page.html"},
                2,
                "",
                "morvath-aid: 不接受参数“page.html”。用 --help 查看用法。\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
