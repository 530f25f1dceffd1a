#include "executor/hold_space.h"

#include "executor/hold_time.h"

namespace executor {

void waitWhilePumping(platform::PumpingWaiter& waiter, std::int32_t microseconds,
                      platform::PumpingWaiter::Clock::time_point from) {
    const std::int64_t due = dueTime100ns(microseconds);
    const std::chrono::nanoseconds relative(due < 0 ? -due * 100 : 0);
    waiter.waitWhilePumping(relative, from);
}

void holdSpace(platform::Ui& ui, platform::KeySender& keys, platform::PumpingWaiter& waiter,
               std::int32_t ms) {
    ui.focusGameView();
    // The page stamps the key-down as the send starts, and the send itself can
    // take a millisecond or more: the hold counts from here.
    const auto pressed = platform::PumpingWaiter::Clock::now();
    keys.spaceDown();
    waitWhilePumping(waiter, truncToInt32(static_cast<double>(ms) * 1000.0), pressed);
    keys.spaceUp();
}

}  // namespace executor
