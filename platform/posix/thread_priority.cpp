#include "platform/thread_priority.h"

#include "platform/posix/realtime_kit.h"

#include <QTimer>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

namespace platform {

namespace {

// Low among real-time priorities: above every ordinary thread, below the
// system's own real-time threads and the desktop's sound.
constexpr int kWantedPriority = 5;

// The longest a raised thread may run without sleeping, as the real-time
// service allows by default: a handler that runs away inside a hold costs at
// most this before the thread is put back among the ordinary ones.
constexpr rlim_t kCpuLimitMicroseconds = 200'000;

// The thread raised now (0: none), for the CPU-time signal below.
std::atomic<pid_t> raisedThread{0};

pid_t currentThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// A real-time thread that runs longer than the soft real-time limit without
// sleeping gets SIGXCPU (and at the hard limit SIGKILL): put it back among the
// ordinary threads instead of ending the program. Only system calls here.
void demoteOnCpuLimit(int) {
    const pid_t tid = raisedThread.load();
    if (tid != 0) {
        const sched_param ordinary{};
        // Without root the service's reset-on-fork flag must stay.
        if (syscall(SYS_sched_setscheduler, tid, SCHED_OTHER, &ordinary) != 0) {
            syscall(SYS_sched_setscheduler, tid, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary);
        }
    }
}

// The real-time service grants only to processes whose real-time threads have a
// CPU-time limit of at most `maxMicroseconds` without sleeping; the soft limit
// below it leaves time to demote the thread before the hard one would kill.
bool limitRealtimeCpu(rlim_t maxMicroseconds) {
    rlimit now{};
    if (getrlimit(RLIMIT_RTTIME, &now) != 0) {
        return false;
    }
    const rlim_t hard = std::min(now.rlim_max, maxMicroseconds);
    const rlimit wanted{hard / 2, hard};
    if (setrlimit(RLIMIT_RTTIME, &wanted) != 0) {
        return false;
    }
    struct sigaction old {};
    if (sigaction(SIGXCPU, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
        struct sigaction demote {};
        demote.sa_handler = demoteOnCpuLimit;
        sigemptyset(&demote.sa_mask);
        demote.sa_flags = SA_RESTART;
        sigaction(SIGXCPU, &demote, nullptr);
    }
    return true;
}

bool isRealtime(int policy) {
    policy &= ~SCHED_RESET_ON_FORK;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

// Puts thread `tid` back to `policy`. The service's grant keeps processes started
// from the thread ordinary, a flag an unprivileged thread may not clear again:
// keep it then.
void setPolicy(pid_t tid, int policy, const sched_param& param) {
    if (syscall(SYS_sched_setscheduler, tid, policy, &param) != 0) {
        syscall(SYS_sched_setscheduler, tid, policy | SCHED_RESET_ON_FORK, &param);
    }
}

// How many times the service is asked before the run goes on without it, and the
// first pause between two tries (it doubles).
constexpr int kServiceTries = 3;
constexpr int kFirstRetryMs = 500;
// A hold asks again this soon when its request was refused, while it lasts.
constexpr int kHoldRetryMs = 100;

class RealtimePriority : public ThreadPriority {
public:
    explicit RealtimePriority(RealtimeWays ways) : tid_(currentThreadId()) {
        if (ways == RealtimeWays::DirectOrService && canRaiseDirectly()) {
            way_ = Way::Direct;
            return;
        }
        // The service is asked in the background from the first turn of the event
        // loop on, so that neither the start nor the first hold waits for it.
        way_ = Way::Service;
        QTimer::singleShot(0, &kit_, [this] { prepare(1); });
    }

    bool raise() override {
        if (depth_++ > 0) {
            return raised_;
        }
        raised_ = false;
        savedPolicy_ = sched_getscheduler(0);
        if (savedPolicy_ < 0 || sched_getparam(0, &savedParam_) != 0) {
            savedPolicy_ = -1;
            return false;
        }
        if (isRealtime(savedPolicy_)) {
            return false;  // already real-time: leave it be
        }
        raisedThread.store(tid_);
        holding_ = true;
        if (way_ == Way::Direct) {
            if (limitRealtimeCpu(kCpuLimitMicroseconds) && raiseDirectly()) {
                return raised_ = true;
            }
            // Refused after all: the service from now on.
            way_ = Way::Service;
            prepare(1);
        } else if (limits_) {
            // The grant arrives while the hold runs, and counts from then on; until
            // then the hold runs at the thread's own priority.
            ask(1);
        }
        return raised_ = isRealtime(sched_getscheduler(0));
    }

    void restore() override {
        if (depth_ == 0 || --depth_ > 0) {
            return;
        }
        holding_ = false;
        raisedThread.store(0);
        if (savedPolicy_ >= 0 && !isRealtime(savedPolicy_) && isRealtime(sched_getscheduler(0))) {
            setPolicy(tid_, savedPolicy_, savedParam_);
        }
        raised_ = false;
    }

private:
    enum class Way { Direct, Service };

    // Root, or a real-time priority allowed by RLIMIT_RTPRIO.
    static bool canRaiseDirectly() {
        if (geteuid() == 0) {
            return true;
        }
        rlimit allowed{};
        return getrlimit(RLIMIT_RTPRIO, &allowed) == 0 && allowed.rlim_cur >= 1;
    }

    static bool raiseDirectly() {
        int priority = std::min(kWantedPriority, sched_get_priority_max(SCHED_FIFO));
        if (geteuid() != 0) {
            rlimit allowed{};
            if (getrlimit(RLIMIT_RTPRIO, &allowed) != 0 || allowed.rlim_cur < 1) {
                return false;
            }
            priority = std::min<int>(
                priority, static_cast<int>(std::min<rlim_t>(allowed.rlim_cur, kWantedPriority)));
        }
        const sched_param param{priority};
        // Processes started from the thread meanwhile run as ordinary ones.
        return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
    }

    // Reads the service's limits, then asks it once for this thread: the answer
    // tells whether holds will be real-time. A service that does not answer yet
    // (it may start after the program) is asked again a few times.
    void prepare(int attempt) {
        kit_.readLimits([this, attempt](std::optional<RealtimeKit::Limits> limits, QString why) {
            if (limits && !limitRealtimeCpu(static_cast<rlim_t>(limits->cpuMicroseconds))) {
                limits.reset();
                why = QStringLiteral("cannot limit the real-time CPU time");
            }
            if (!limits) {
                retryOrGiveUp(attempt, why, [this, attempt] { prepare(attempt + 1); });
                return;
            }
            limits_ = limits;
            ask(1, attempt);
        });
    }

    // Asks the service to make the thread real-time now. `attempt` counts this
    // request's tries; `startAttempt` the start's, for a request made at the start.
    void ask(int attempt, int startAttempt = 0) {
        if (asking_) {
            return;  // the answer on its way serves this hold as well
        }
        asking_ = true;
        if (!holding_) {
            // What an early grant is undone to.
            savedPolicy_ = sched_getscheduler(0);
            sched_getparam(0, &savedParam_);
        }
        // A grant may land before its answer is read: the CPU-time signal must find
        // the thread then.
        raisedThread.store(tid_);
        const qint64 priority = std::min<qint64>(kWantedPriority, limits_->priority);
        kit_.makeRealtime(tid_, priority, [this, attempt, startAttempt](RealtimeKit::Answer a) {
            asking_ = false;
            if (a.granted) {
                tell(QStringLiteral("key holds at real-time priority through RealtimeKit"));
                // Granted after the hold (or at the start, outside any): undone, so
                // that the thread runs real-time only while it holds a key.
                if (!holding_) {
                    raisedThread.store(0);
                    const sched_param ordinary{};
                    const bool known = savedPolicy_ >= 0 && !isRealtime(savedPolicy_);
                    setPolicy(tid_, known ? savedPolicy_ : SCHED_OTHER,
                              known ? savedParam_ : ordinary);
                }
                return;
            }
            if (startAttempt > 0) {
                retryOrGiveUp(startAttempt, a.why,
                              [this, startAttempt] { ask(1, startAttempt + 1); });
            } else if (holding_ && attempt < kServiceTries) {
                // Perhaps the service's rate limit: again while the hold lasts.
                QTimer::singleShot(kHoldRetryMs, &kit_, [this, attempt] {
                    if (holding_) {
                        ask(attempt + 1);
                    }
                });
            }
        });
    }

    void retryOrGiveUp(int attempt, const QString& why, std::function<void()> again) {
        if (attempt < kServiceTries) {
            QTimer::singleShot(kFirstRetryMs << (attempt - 1), &kit_, std::move(again));
            return;
        }
        tell(QStringLiteral("key holds at ordinary priority: %1").arg(why.left(200)));
    }

    // One line for the run, whatever happens later.
    void tell(const QString& line) {
        if (!told_) {
            told_ = true;
            std::fprintf(stderr, "%s\n", qPrintable(line));
        }
    }

    const pid_t tid_;
    RealtimeKit kit_;
    std::optional<RealtimeKit::Limits> limits_;
    Way way_ = Way::Service;
    bool asking_ = false;
    bool holding_ = false;
    bool told_ = false;
    int depth_ = 0;
    bool raised_ = false;
    int savedPolicy_ = -1;
    sched_param savedParam_{};
};

}  // namespace

std::unique_ptr<ThreadPriority> makeRealtimePriority(RealtimeWays ways) {
    return std::make_unique<RealtimePriority>(ways);
}

}  // namespace platform
