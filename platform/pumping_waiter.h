#pragma once

#include <chrono>

// Waiting on the user-interface thread while its window events go on being
// handled, so that the window keeps drawing and answering (and other handlers
// can run nested inside the wait). Times are std::chrono durations throughout; a
// backend whose system timer counts in other units converts at its own edge.
namespace platform {

class PumpingWaiter {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~PumpingWaiter() = default;
    // Handles window events until `duration` has passed since `from` (a moment
    // taken just before the call, e.g. when a key went down), then returns; at
    // once when that moment has passed.
    virtual void waitWhilePumping(std::chrono::nanoseconds duration, Clock::time_point from) = 0;
    void waitWhilePumping(std::chrono::nanoseconds duration) { waitWhilePumping(duration, now()); }
    // The clock the waits run on; a test double can run its own.
    virtual Clock::time_point now() const { return Clock::now(); }
};

}  // namespace platform
