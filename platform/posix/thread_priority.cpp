#include "platform/thread_priority.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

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

// How long the real-time service may take to answer before the hold goes on
// without it.
constexpr int kServiceTimeoutMs = 250;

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

// RealtimeKit on the system bus (org.freedesktop.RealtimeKit1).
class RealtimeService {
public:
    struct Answer {
        bool granted = false;
        // No bus or no service: asking again in this run would only cost time.
        bool absent = false;
        QString why;
    };

    Answer makeRealtime(pid_t tid) {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            return {false, true, QStringLiteral("no system bus")};
        }
        // Its limits are read once; each hold then costs one call.
        if (!limits_) {
            const auto maxPriority = property(bus, QStringLiteral("MaxRealtimePriority"));
            const auto maxCpu = property(bus, QStringLiteral("RTTimeUSecMax"));
            if (!maxPriority || !maxCpu || *maxPriority < 1 || *maxCpu < 1) {
                return {false, true, QStringLiteral("the real-time service does not answer")};
            }
            limits_ = Limits{*maxPriority, *maxCpu};
        }
        if (!limitRealtimeCpu(static_cast<rlim_t>(limits_->cpuMicroseconds))) {
            return {false, true, QStringLiteral("cannot limit the real-time CPU time")};
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("MakeThreadRealtime"));
        call << static_cast<quint64>(tid)
             << static_cast<quint32>(std::min<qint64>(kWantedPriority, limits_->priority));
        const QDBusMessage answer = bus.call(call, QDBus::Block, kServiceTimeoutMs);
        if (answer.type() != QDBusMessage::ReplyMessage) {
            // A refusal may be the service's rate limit: the next hold asks again.
            return {false, false,
                    answer.errorMessage().isEmpty() ? answer.errorName() : answer.errorMessage()};
        }
        return {true, false, {}};
    }

private:
    static constexpr const char* kService = "org.freedesktop.RealtimeKit1";
    static constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
    static constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

    struct Limits {
        qint64 priority;
        qint64 cpuMicroseconds;
    };
    std::optional<Limits> limits_;

    // An integer property; nothing when it is missing or of another type.
    static std::optional<qint64> property(QDBusConnection& bus, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QString::fromLatin1(kInterface) << name;
        const QDBusMessage answer = bus.call(get, QDBus::Block, kServiceTimeoutMs);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
            return std::nullopt;
        }
        const QVariant value = answer.arguments().front().value<QDBusVariant>().variant();
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok || (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong)) {
            return std::nullopt;
        }
        return n;
    }
};

class RealtimePriority : public ThreadPriority {
public:
    bool raise() override {
        if (depth_++ > 0) {
            return raised_;
        }
        raised_ = false;
        const pid_t tid = currentThreadId();
        savedPolicy_ = sched_getscheduler(0);
        if (savedPolicy_ < 0 || sched_getparam(0, &savedParam_) != 0) {
            return false;
        }
        if (savedPolicy_ == SCHED_FIFO || savedPolicy_ == SCHED_RR) {
            return false;  // already real-time: leave it be
        }
        raisedThread.store(tid);
        if (way_ != Way::Service && limitRealtimeCpu(kCpuLimitMicroseconds) && raiseDirectly()) {
            way_ = Way::Direct;
            return raised_ = true;
        }
        if (way_ != Way::Absent) {
            const RealtimeService::Answer answer = service_.makeRealtime(tid);
            if (answer.granted) {
                way_ = Way::Service;
                return raised_ = true;
            }
            if (answer.absent) {
                way_ = Way::Absent;
            }
            refuse(answer.why);
        }
        raisedThread.store(0);
        return false;
    }

    void restore() override {
        if (depth_ == 0 || --depth_ > 0 || !raised_) {
            return;
        }
        raisedThread.store(0);
        // The service's grant keeps processes started from the thread ordinary,
        // a flag an unprivileged thread may not clear again: keep it then.
        if (sched_setscheduler(0, savedPolicy_, &savedParam_) != 0) {
            sched_setscheduler(0, savedPolicy_ | SCHED_RESET_ON_FORK, &savedParam_);
        }
        raised_ = false;
    }

private:
    enum class Way { Untried, Direct, Service, Absent };

    // Root, or a real-time priority allowed by RLIMIT_RTPRIO.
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

    // One line for the run, whatever the number of refused holds.
    void refuse(const QString& why) {
        if (!told_) {
            told_ = true;
            std::fprintf(stderr, "key holds at ordinary priority: %s\n", qPrintable(why.left(200)));
        }
    }

    RealtimeService service_;
    Way way_ = Way::Untried;
    bool told_ = false;
    int depth_ = 0;
    bool raised_ = false;
    int savedPolicy_ = SCHED_OTHER;
    sched_param savedParam_{};
};

}  // namespace

std::unique_ptr<ThreadPriority> makeRealtimePriority() {
    return std::make_unique<RealtimePriority>();
}

}  // namespace platform
