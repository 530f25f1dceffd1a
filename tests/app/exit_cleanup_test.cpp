// The program started as a user starts it: nothing of a login outlives it, whether
// the main window is closed or the system asks it to end (SIGTERM at log-out,
// SIGINT, SIGHUP), and a settings file that is no file does not hold up the start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "app/settings_file.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;

// The program with its own runtime and settings folders.
class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && config.isValid());
        folder = QDir(runtime.path()).filePath(QStringLiteral("morvath-aid"));
    }
    void TearDown() override {
        if (aid.state() != QProcess::NotRunning) {
            aid.kill();
            aid.waitForFinished(5000);
        }
    }
    // Starts the program and waits for its main window; 0 when it did not show.
    unsigned long start(const QStringList& args = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        aid.setProcessEnvironment(env);
        aid.start(QStringLiteral(MORVATH_AID_EXE), args);
        if (!aid.waitForStarted(10000)) {
            return 0;
        }
        unsigned long window = 0;
        waitFor(
            [&] {
                const auto shown = testing_support::xMappedWindowsOfProcess(aid.processId());
                window = shown.isEmpty() ? 0 : shown.first();
                return window != 0 || aid.state() == QProcess::NotRunning;
            },
            60000);
        return window;
    }
    QString inFolder(const char* name) const { return QDir(folder).filePath(name); }

    QTemporaryDir runtime;
    QTemporaryDir config;
    QString folder;
    QProcess aid;
};

enum class End { Close, Term, Int, Hup };

struct EndCase {
    const char* name;
    End end;
};

class LoginFilesAtExit : public ProgramProcess, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LoginFilesAtExit, NothingOfTheLoginIsLeft) {
    // The account service's port is closed: the login fails at once, and its
    // (empty) answer is dumped all the same.
    const unsigned long window =
        start({QStringLiteral("--account-host"), QStringLiteral("127.0.0.1:1")});
    ASSERT_NE(window, 0u) << aid.readAllStandardError().toStdString();

    const QRect inside = testing_support::xWindowGeometry(window);
    // The login button (按钮1) at 461, 6, 69 x 20 in the main window.
    testing_support::xClick(inside.x() + 461 + 34, inside.y() + 6 + 10);
    unsigned long messageBox = 0;
    ASSERT_TRUE(waitFor(
        [&] { return (messageBox = testing_support::xFindWindow(QStringLiteral("信息："))) != 0; },
        30000));
    ASSERT_TRUE(QFile::exists(inFolder("aa.txt")));
    // What a successful entry saves beside it, under its name.
    {
        QFile page(inFolder("go.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html>saved page</html>");
    }

    switch (GetParam().end) {
        case End::Close:
            // The message box first: a window behind a modal one takes no close.
            testing_support::xCloseWindow(messageBox);
            ASSERT_TRUE(waitFor(
                [&] { return testing_support::xFindWindow(QStringLiteral("信息：")) == 0; }));
            testing_support::xCloseWindow(window);
            break;
        // A request to end arrives while the message box runs its own event loop.
        case End::Term:
            ::kill(pid_t(aid.processId()), SIGTERM);
            break;
        case End::Int:
            ::kill(pid_t(aid.processId()), SIGINT);
            break;
        case End::Hup:
            ::kill(pid_t(aid.processId()), SIGHUP);
            break;
    }
    ASSERT_TRUE(aid.waitForFinished(30000));
    EXPECT_EQ(aid.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aid.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(inFolder("aa.txt")));
    EXPECT_FALSE(QFile::exists(inFolder("go.htm")));
    EXPECT_TRUE(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, LoginFilesAtExit,
                         ::testing::Values(EndCase{"Close", End::Close},
                                           EndCase{"Sigterm", End::Term},
                                           EndCase{"Sigint", End::Int},
                                           EndCase{"Sighup", End::Hup}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that was killed (SIGKILL, a power cut) removes nothing: the next start does.
TEST_F(ProgramProcess, WhatAKilledRunLeftOfItsLoginGoesAtTheNextStart) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    for (const char* name : {"aa.txt", "go.htm"}) {
        QFile f(inFolder(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left by a killed run");
    }
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << aid.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(inFolder("aa.txt")));
    EXPECT_FALSE(QFile::exists(inFolder("go.htm")));
    testing_support::xCloseWindow(window);
    ASSERT_TRUE(aid.waitForFinished(30000));
}

// The password lives in the program's memory for a while: a crash or a quit signal
// with core files allowed must not write it to disk.
TEST_F(ProgramProcess, AQuitSignalLeavesNoCoreFile) {
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    if (!pattern.open(QIODevice::ReadOnly) || !pattern.readAll().startsWith("core")) {
        GTEST_SKIP() << "core files do not go to the working folder here";
    }
    QTemporaryDir work;
    aid.setWorkingDirectory(work.path());
    // Core files allowed, as a shell with `ulimit -c unlimited` starts the program.
    aid.setChildProcessModifier([] {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
    });
    ASSERT_NE(start(), 0u) << aid.readAllStandardError().toStdString();
    ::kill(pid_t(aid.processId()), SIGQUIT);
    ASSERT_TRUE(aid.waitForFinished(120000));
    EXPECT_EQ(aid.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// A FIFO in place of the settings file would block the start in open(): the
// program reports it and starts all the same.
TEST_F(ProgramProcess, ASettingsFileThatIsAFifoDoesNotHoldUpTheStart) {
    const QString file = app::settingsFilePath(config.path(), QString());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);

    const unsigned long window = start();
    ASSERT_NE(window, 0u) << aid.readAllStandardError().toStdString();
    testing_support::xCloseWindow(window);
    ASSERT_TRUE(aid.waitForFinished(30000));
    EXPECT_EQ(aid.exitCode(), 0);
    const QStringList err = QString::fromUtf8(aid.readAllStandardError()).split(u'\n');
    // The start is quiet: the web engine's description of its set-up is not printed.
    EXPECT_FALSE(err.join(u'\n').contains(QStringLiteral("qt.webenginecontext")))
        << err.join(u'\n').toStdString();
    EXPECT_TRUE(err.contains(
        QStringLiteral("morvath-aid: 设置文件 %1 不是普通文件，其中的设置都未采用。").arg(file)))
        << err.join(u'\n').toStdString();
}

}  // namespace
