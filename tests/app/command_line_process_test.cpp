// The program itself with only its command line, and no display at all: help and
// version print and exit 0, malformed values end with one line on stderr and exit
// code 2. A program that went on to open a window would fail differently here.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct RunCase {
    const char* name;
    std::vector<const char*> args;
    int exitCode;
    const char* stdoutNeedle;  // "" for none
    int stderrLines;
};

class ProgramCommandLine : public ::testing::TestWithParam<RunCase> {};

TEST_P(ProgramCommandLine, EndsWithoutADisplay) {
    const RunCase& c = GetParam();
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess aid;
    aid.setProcessEnvironment(env);
    QStringList args;
    for (const char* a : c.args) {
        args << QString::fromUtf8(a);
    }
    aid.start(QStringLiteral(MORVATH_AID_EXE), args);
    ASSERT_TRUE(aid.waitForFinished(30000));
    const QByteArray out = aid.readAllStandardOutput();
    const QByteArray err = aid.readAllStandardError();
    EXPECT_EQ(aid.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aid.exitCode(), c.exitCode) << err.toStdString();
    EXPECT_TRUE(out.contains(c.stdoutNeedle)) << out.toStdString();
    if (c.exitCode != 0) {
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    EXPECT_EQ(err.count('\n'), c.stderrLines) << err.toStdString();
    if (c.stderrLines > 0) {
        EXPECT_TRUE(err.startsWith("morvath-aid: ")) << err.toStdString();
        EXPECT_TRUE(err.endsWith('\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramCommandLine,
    ::testing::Values(RunCase{"Help", {"--help"}, 0, "--account-host <", 0},
                      RunCase{"ShortHelp", {"-h"}, 0, "--start-page <", 0},
                      RunCase{"Version", {"--version"}, 0, "morvath-aid " MORVATH_VERSION "\n", 0},
                      RunCase{"ShortVersion", {"-v"}, 0, "morvath-aid " MORVATH_VERSION "\n", 0},
                      RunCase{"NotAUrl", {"--start-page", "not a url"}, 2, "", 1},
                      RunCase{"HostWithSpace", {"--account-host", "acc example.com"}, 2, "", 1},
                      RunCase{"HostWithPath", {"--portal-host", "game.example.com/go"}, 2, "", 1},
                      RunCase{"BadPort", {"--portal-host", "game.example.com:0"}, 2, "", 1},
                      RunCase{"ValueWithNewline", {"--portal-host", "a\nb"}, 2, "", 1},
                      RunCase{"MissingValue", {"--account-host"}, 2, "", 1},
                      RunCase{"UnknownOption", {"--frobnicate"}, 2, "", 1},
                      RunCase{"Argument", {"page.html"}, 2, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
