#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "platform/pumping_waiter.h"

namespace testing_support {

// A waiter that never really waits: it runs on a clock of its own and records
// each wait (how long, from which moment). The clock moves when the test moves it,
// and with `advances` also to the end of each wait, so a scan's pacing runs on
// simulated time. `during` runs inside the next wait, once, as a nested handler
// would run while the real waiter pumps events; `onWait` hears of every wait.
class FakeWaiter : public platform::PumpingWaiter {
public:
    Clock::time_point clock{};
    bool advances = false;
    std::vector<std::chrono::nanoseconds> waits;
    std::vector<Clock::time_point> starts;
    std::function<void()> during;
    std::function<void(std::chrono::nanoseconds)> onWait;

    Clock::time_point now() const override { return clock; }

    using platform::PumpingWaiter::waitWhilePumping;
    void waitWhilePumping(std::chrono::nanoseconds d, Clock::time_point from) override {
        waits.push_back(d);
        starts.push_back(from);
        if (onWait) {
            onWait(d);
        }
        if (advances) {
            clock = std::max(clock, from + d);
        }
        if (auto f = std::exchange(during, nullptr)) {
            f();
        }
    }
};

}  // namespace testing_support
