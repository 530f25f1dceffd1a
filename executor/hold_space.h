#pragma once

#include <chrono>
#include <cstdint>

#include "platform/key_sender.h"
#include "platform/pumping_waiter.h"
#include "platform/ui.h"

namespace executor {

// Waits `microseconds` from `from` while window events are handled. The time
// becomes a 100-ns due time first: a negative one is relative, anything else has
// already passed and ends the wait at once.
void waitWhilePumping(platform::PumpingWaiter& waiter, std::int32_t microseconds,
                      platform::PumpingWaiter::Clock::time_point from);

// Focuses the game view, presses SPACE, waits `ms` while events are handled and
// releases SPACE. Returns once the key is up; the release also follows when the
// wait is cancelled. Other handlers, a second hold among them, may run nested in
// the wait: a nested hold presses and releases on its own.
void holdSpace(platform::Ui& ui, platform::KeySender& keys, platform::PumpingWaiter& waiter,
               std::int32_t ms);

}  // namespace executor
