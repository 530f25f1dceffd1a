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

// The system's real-time scheduling, asked for directly and, where that is not
// allowed, through the desktop's real-time service; refusals end in one line on
// standard error. Use it from one thread at a time.
std::unique_ptr<ThreadPriority> makeRealtimePriority();

}  // namespace platform
