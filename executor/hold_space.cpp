#include "executor/hold_space.h"

#include <algorithm>

namespace executor {

void holdSpace(ui::Ui& ui, ui::KeySender& keys, platform::PumpingWaiter& waiter,
               std::chrono::milliseconds hold) {
    ui.focusGameView();
    // The page stamps the key-down as the send starts, and the send itself can
    // take a millisecond or more: the hold counts from here.
    const auto pressed = waiter.now();
    keys.spaceDown();
    waiter.waitWhilePumping(std::max(hold, std::chrono::milliseconds::zero()), pressed);
    keys.spaceUp();
}

void holdSpace(ui::Ui& ui, ui::KeySender& keys, platform::PumpingWaiter& waiter,
               std::chrono::milliseconds hold, platform::ThreadPriority& priority) {
    const platform::RaisedPriority raised(priority);
    holdSpace(ui, keys, waiter, hold);
}

}  // namespace executor
