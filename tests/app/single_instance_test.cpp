// One running copy per user and display, with the program itself on the X server
// and its own runtime folder: a second start ends with code 0 and leaves the one
// main window; a socket file left by a copy that died is taken over.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/single_instance.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;

// A socket bound at `path`, as a process that is no running copy leaves or holds it;
// its descriptor, -1 when it could not be bound.
int bindSocketAt(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || size_t(native.size()) >= sizeof(address.sun_path)) {
        return -1;
    }
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(config.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    void TearDown() override {
        for (QProcess* p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    QString folder() const { return QDir(runtime.path()).filePath(QStringLiteral("morvath-aid")); }
    QString socketPath() const {
        return QDir(folder()).filePath(platform::instanceSocketName(
            QStringLiteral("xcb"), qEnvironmentVariable("DISPLAY"), QString()));
    }
    void run(QProcess& p) {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MORVATH_AID_EXE),
                {QStringLiteral("--start-page"), QStringLiteral("about:blank")});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    // The first copy's main window; 0 when it shows none.
    unsigned long windowOf(const QProcess& p) {
        unsigned long window = 0;
        waitFor(
            [&] {
                const auto shown = testing_support::xMappedWindowsOfProcess(p.processId());
                window = shown.isEmpty() ? 0 : shown.first();
                return window != 0;
            },
            30000);
        return window;
    }
    // A second start ends at once with code 0, without a window, and the first
    // copy still shows its one main window.
    void expectSecondStartEnds() {
        ASSERT_NO_FATAL_FAILURE(run(second));
        ASSERT_TRUE(second.waitForFinished(15000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);
        EXPECT_EQ(testing_support::xMappedWindowsOfProcess(first.processId()).size(), 1);
    }
    void closeFirst(unsigned long window) {
        testing_support::xCloseWindow(window);
        ASSERT_TRUE(first.waitForFinished(15000));
        EXPECT_EQ(first.exitCode(), 0);
    }

    QTemporaryDir runtime;
    QTemporaryDir config;
    QProcessEnvironment env;
    QProcess first;
    QProcess second;
};

TEST_F(SingleInstanceTest, ASecondStartLeavesTheRunningCopyAlone) {
    ASSERT_NO_FATAL_FAILURE(run(first));
    const unsigned long window = windowOf(first);
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(expectSecondStartEnds());

    // Only this user may reach the socket: a private folder, an owner-only socket.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);

    ASSERT_NO_FATAL_FAILURE(closeFirst(window));
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadCopyIsTakenOver) {
    // A socket file that nothing listens on, as a copy that crashed leaves it.
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0700), 0);
    const int fd = bindSocketAt(socketPath());
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    ASSERT_NO_FATAL_FAILURE(run(first));
    const unsigned long window = windowOf(first);
    ASSERT_NE(window, 0u) << "the copy ended instead of taking over";
    // It listens now: the next start finds it.
    ASSERT_NO_FATAL_FAILURE(expectSecondStartEnds());
    ASSERT_NO_FATAL_FAILURE(closeFirst(window));
}

// A process of the same user that listens on the name and never answers (none of
// the program's copies) does not stop the start: the program runs and takes the
// name over.
TEST_F(SingleInstanceTest, AListenerThatNeverAnswersDoesNotStopTheStart) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0700), 0);
    const int fd = bindSocketAt(socketPath());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::listen(fd, 16), 0);  // connections wait in its queue, unanswered

    ASSERT_NO_FATAL_FAILURE(run(first));
    const unsigned long window = windowOf(first);
    ::close(fd);
    ASSERT_NE(window, 0u) << "the start ended on a listener that never answered";
    ASSERT_NO_FATAL_FAILURE(expectSecondStartEnds());
    ASSERT_NO_FATAL_FAILURE(closeFirst(window));
}

// Without XDG_RUNTIME_DIR the shared fallback under the temporary folder is a name
// another user could take first (here, a folder of another user's, open to all).
// Each run then gets a folder of its own, the copies still meet, and the folder
// goes with the run.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheCopiesStillMeetAndNothingIsLeft) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString taken = QDir(tmp.path()).filePath(QStringLiteral("runtime-root"));
    ASSERT_TRUE(QDir().mkpath(taken));
    ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0777), 0);
    if (::chown(QFile::encodeName(taken).constData(), 65534, 65534) != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());

    ASSERT_NO_FATAL_FAILURE(run(first));
    const unsigned long window = windowOf(first);
    ASSERT_NE(window, 0u);
    const QStringList runFolders =
        QDir(tmp.path()).entryList({QStringLiteral("morvath-aid-*")}, QDir::Dirs);
    ASSERT_EQ(runFolders.size(), 1);
    struct stat st {};
    ASSERT_EQ(
        ::lstat(QFile::encodeName(QDir(tmp.path()).filePath(runFolders.first())).constData(), &st),
        0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    ASSERT_NO_FATAL_FAILURE(expectSecondStartEnds());
    ASSERT_NO_FATAL_FAILURE(closeFirst(window));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("runtime-root")});
    EXPECT_TRUE(QDir(taken).isEmpty()) << "something was made in the other user's folder";
}

// A relative XDG_RUNTIME_DIR puts nothing into the working folder, neither the
// program's files nor Qt's.
TEST_F(SingleInstanceTest, ARelativeRuntimeFolderLeavesTheWorkingFolderAlone) {
    QTemporaryDir work;
    QTemporaryDir tmp;
    ASSERT_TRUE(work.isValid() && tmp.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("rel"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    first.setWorkingDirectory(work.path());
    ASSERT_NO_FATAL_FAILURE(run(first));
    const unsigned long window = windowOf(first);
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(closeFirst(window));
    EXPECT_TRUE(QDir(work.path()).isEmpty())
        << QDir(work.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
}

}  // namespace
