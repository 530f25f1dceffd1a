/*
 * Turns quit signals into an ordinary callback on the event loop. The signal handler writes one
 * byte to a pipe, which wakes the notifier; its slot drains the pipe and calls onQuit, outside the
 * limits that bind a signal handler. The constructor readies the pipe and notifier before it
 * installs the handlers, and the destructor takes the handlers away before it closes the pipe.
 */
#include "platform/quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {
namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a pipe: the notifier reads it on the event loop.
// (A signal handler reaches no object, so the pipe's write end is file-wide.)
volatile sig_atomic_t gWriteEnd = -1;

extern "C" void onQuitSignal(int signalNumber) {
    // write may change errno, and the interrupted code may be just about to read it after a failed
    // call of its own.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    if (gWriteEnd >= 0) {
        // A full pipe already holds a request: dropping this one loses nothing.
        [[maybe_unused]] const ssize_t n = ::write(gWriteEnd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

struct QuitSignals::State {
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, kQuitSignals.size()> previous{};
    bool installed = false;
};

QuitSignals::QuitSignals(std::function<void()> onQuit) : state_(std::make_unique<State>()) {
    State& s = *state_;
    // O_NONBLOCK serves both ends: the handler cannot hang on a full pipe, and the draining loop
    // below ends once the pipe is empty. On failure the signals keep their former handling.
    if (::pipe2(s.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    gWriteEnd = s.pipe[1];
    s.notifier = std::make_unique<QSocketNotifier>(s.pipe[0], QSocketNotifier::Read);
    const int readEnd = s.pipe[0];
    QObject::connect(s.notifier.get(), &QSocketNotifier::activated, s.notifier.get(),
                     [readEnd, onQuit = std::move(onQuit)] {
                         char bytes[16];
                         bool any = false;
                         // Draining merges requests: SIGINT and SIGTERM arriving before the loop
                         // turns leave two bytes but give one onQuit call.
                         while (::read(readEnd, bytes, sizeof bytes) > 0) {
                             any = true;
                         }
                         if (any) {
                             onQuit();
                         }
                     });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], &action, &s.previous[i]);
    }
    s.installed = true;
}

QuitSignals::~QuitSignals() {
    State& s = *state_;
    if (s.installed) {
        for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
            ::sigaction(kQuitSignals[i], &s.previous[i], nullptr);
        }
    }
    // Cleared before the closing below, so that a late handler cannot write into a descriptor
    // number that has been reused.
    gWriteEnd = -1;
    s.notifier.reset();
    for (const int fd : s.pipe) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool QuitSignals::watching() const {
    return state_->installed;
}

}  // namespace platform
