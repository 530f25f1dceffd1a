#pragma once

#include <atomic>
#include <chrono>

#include "platform/pumping_waiter.h"

namespace platform {

// Ends the running waits early and makes later ones return at once, e.g. when the
// main window closes. Once cancelled it stays cancelled. cancel() may be called
// from any thread.
class HoldCanceller {
public:
    void cancel();
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
};

// Sleeps in the event dispatcher until shortly before the deadline, then finishes
// on the monotonic clock. The glib dispatcher rounds its sleeps up to whole
// milliseconds and the kernel lets a sleep run late by a thousandth of its
// length, so the last stretch is covered by short sleeps of the thread itself.
struct WaitTuning {
    // Leave the dispatcher's sleep this long before the deadline (plus 1/500 of
    // what is left, for the kernel's slack).
    std::chrono::microseconds dispatcherMargin{5000};
    // After that, handle pending events between naps of this length...
    std::chrono::microseconds nap{200};
    // ...up to this long before the deadline; then handle none, since one long
    // handler there would make the wait late.
    std::chrono::microseconds quietTime{4000};
    // Sleep through the quiet stretch except for this last bit, which is spun.
    std::chrono::microseconds finalSpin{50};
};

// For waits that need no precision past the dispatcher's millisecond (pacing a
// scan to the display): no naps, no spin, so a wait costs a wake-up or two.
WaitTuning coarseWaitTuning();

// A wait nested in this one (a handler that waits itself) delays this one's
// return until the nested wait has returned.
class PreciseWaiter : public PumpingWaiter {
public:
    explicit PreciseWaiter(const HoldCanceller& canceller, WaitTuning tuning = {});

    using PumpingWaiter::waitWhilePumping;
    void waitWhilePumping(std::chrono::nanoseconds duration, Clock::time_point from) override;

private:
    const HoldCanceller& canceller_;
    WaitTuning tuning_;
};

}  // namespace platform
