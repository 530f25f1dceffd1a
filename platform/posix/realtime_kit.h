#pragma once

#include <QObject>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>

// The desktop's real-time service, RealtimeKit on the system bus
// (org.freedesktop.RealtimeKit1), asked without blocking: each answer comes back
// as a call on the event loop of the thread that asked, so nothing waits on a
// slow or absent service.
namespace platform {

class RealtimeKit : public QObject {
public:
    struct Limits {
        qint64 priority = 0;         // the highest real-time priority it grants
        qint64 cpuMicroseconds = 0;  // the CPU time a real-time thread may run unslept
    };
    struct Answer {
        bool granted = false;
        QString why;  // why not, for one line on standard error
    };

    explicit RealtimeKit(QObject* parent = nullptr) : QObject(parent) {}

    // Reads the limits the service grants within; nothing (and why) when there is
    // no system bus, no service or no sensible limits.
    void readLimits(std::function<void(std::optional<Limits>, QString why)> done);

    // Asks the service to make thread `tid` of this process real-time at `priority`.
    void makeRealtime(pid_t tid, qint64 priority, std::function<void(Answer)> done);
};

}  // namespace platform
