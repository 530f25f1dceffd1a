// The copies of one user meet on a socket in the abstract namespace when the run's
// folder is its own. Anyone may bind or call such a name: only this user's peers
// count. Another user's process plays the other side (a child that drops root).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>

#include "platform/single_instance.h"
#include "support/wait.h"

namespace {

using platform::SingleInstance;
using testing_support::waitFor;

constexpr uid_t kAnotherUser = 65534;
const QString kName = QStringLiteral("instance-x11-peer-test");

// The address SingleInstance meets on, as a raw abstract socket address.
socklen_t abstractAddress(sockaddr_un* address) {
    const QByteArray name =
        QStringLiteral("morvath-aid-%1-%2").arg(::geteuid()).arg(kName).toUtf8();
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path + 1, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
}

// Runs `body` in a child process as another user; its exit code is the result.
pid_t asAnotherUser(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(kAnotherUser) != 0 || ::setuid(kAnotherUser) != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AbstractRendezvous : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "playing another user needs root";
        }
        ASSERT_EQ(::pipe(pipe_), 0);
    }
    void TearDown() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    // Waits for the child's one byte on the pipe.
    bool childReady() {
        pollfd p{pipe_[0], POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, 10000) == 1 && ::read(pipe_[0], &c, 1) == 1;
    }
    int pipe_[2] = {-1, -1};
};

// Another user's process that holds the name and answers as a copy would: the start
// does not end on its word, and runs without the guard.
TEST_F(AbstractRendezvous, AnotherUsersListenerIsNoRunningCopy) {
    const int ready = pipe_[1];
    sockaddr_un address{};
    const socklen_t length = abstractAddress(&address);  // this user's name
    const pid_t child = asAnotherUser([ready, address, length] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            ::listen(fd, 4) != 0) {
            return 1;
        }
        (void)::write(ready, "r", 1);
        const int caller = ::accept(fd, nullptr, nullptr);
        (void)::write(caller, "M", 1);  // what a running copy answers
        char c = 0;
        (void)::read(caller, &c, 1);  // until the caller hangs up
        return 0;
    });
    ASSERT_TRUE(childReady());
    SingleInstance instance(QString(), kName, SingleInstance::Rendezvous::Abstract);
    EXPECT_EQ(instance.outcome(), SingleInstance::Outcome::Unavailable);
    ::kill(child, SIGKILL);
    exitCodeOf(child);
}

// Another user's process calling the name gets no answer and brings nothing to
// the front.
TEST_F(AbstractRendezvous, AnotherUsersCallerIsTurnedAway) {
    SingleInstance instance(QString(), kName, SingleInstance::Rendezvous::Abstract);
    ASSERT_EQ(instance.outcome(), SingleInstance::Outcome::First);
    QSignalSpy asked(&instance, &SingleInstance::activationRequested);
    const int ready = pipe_[1];
    sockaddr_un address{};
    const socklen_t length = abstractAddress(&address);  // this user's name
    const pid_t child = asAnotherUser([ready, address, length] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            return 1;
        }
        (void)::write(ready, "r", 1);
        char c = 0;
        // 0: hung up without a word; 2: answered as by a running copy.
        return ::read(fd, &c, 1) == 1 ? 2 : 0;
    });
    ASSERT_TRUE(childReady());
    int code = -1;
    bool ended = false;
    ASSERT_TRUE(waitFor(
        [&] {
            int status = 0;
            if (!ended && ::waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            return ended;
        },
        10000));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    EXPECT_EQ(asked.count(), 0);
    // (This user's own second start is answered: app_single_instance_test.)
}

}  // namespace
