#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Monotonic time and one-shot timers for code whose time limits matter, so that
// a test can run them on a clock it moves by hand instead of waiting them out.
namespace platform {

// Calls its callback once, on the event loop of the thread that made it, when the
// time given to start() has passed; start() again re-arms it from now.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void start(std::chrono::milliseconds after) = 0;
    virtual void stop() = 0;
};

class TimeSource {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TimeSource() = default;
    virtual Clock::time_point now() const = 0;
    virtual std::unique_ptr<OneShotTimer> makeTimer(std::function<void()> onTimeout) = 0;
};

// The real thing: the steady clock and Qt's timers. Needs a running
// QCoreApplication for its timers to go off.
class SystemTime : public TimeSource {
public:
    Clock::time_point now() const override { return Clock::now(); }
    std::unique_ptr<OneShotTimer> makeTimer(std::function<void()> onTimeout) override;
};

}  // namespace platform
