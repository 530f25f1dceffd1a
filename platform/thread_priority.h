#pragma once

#include <memory>

// Real-time scheduling for the thread that presses, waits and releases a key: on a
// busy machine an ordinary thread may wake milliseconds late, a real-time one
// runs as soon as its sleep ends.
namespace platform {

class ThreadPriority {
public:
    virtual ~ThreadPriority() = default;
    // Raises the calling thread to real-time scheduling; false when the system
    // refused, and the thread then runs as before. Raises nest: only the
    // outermost one asks the system.
    virtual bool raise() = 0;
    // Undoes the matching raise(): after the outermost one the thread runs as it
    // did before it.
    virtual void restore() = 0;
};

// Leaves every thread as it is: for tests and where no system service is wanted.
class UnchangedPriority : public ThreadPriority {
public:
    bool raise() override { return false; }
    void restore() override {}
};

// Raised for as long as it lives.
class RaisedPriority {
public:
    explicit RaisedPriority(ThreadPriority& priority) : priority_(priority) { priority_.raise(); }
    ~RaisedPriority() { priority_.restore(); }
    RaisedPriority(const RaisedPriority&) = delete;
    RaisedPriority& operator=(const RaisedPriority&) = delete;

private:
    ThreadPriority& priority_;
};

// How real-time scheduling is reached: directly where the process may (root,
// RLIMIT_RTPRIO), else through the desktop's real-time service; or through the
// service alone.
enum class RealtimeWays { DirectOrService, ServiceOnly };

// The system's real-time scheduling for the thread that makes it. The service is
// asked in the background, from the first turn of that thread's event loop on: a
// raise never waits for it. Its grant counts from the moment it lands in a hold
// (raise() reports whether the thread is real-time at its return); one that lands
// after the restore is undone at once. A service that does not answer or refuses
// is asked again a few times; how the run goes is one line on standard error.
std::unique_ptr<ThreadPriority> makeRealtimePriority(
    RealtimeWays ways = RealtimeWays::DirectOrService);

}  // namespace platform
