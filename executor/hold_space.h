#pragma once

#include <chrono>

#include "platform/pumping_waiter.h"
#include "ui/key_sender.h"
#include "ui/ui.h"

namespace executor {

// Focuses the game view, presses SPACE, waits `hold` while events are handled
// and releases SPACE (at once for a hold of zero or less). Returns once the key
// is up; the release also follows when the wait is cancelled. Other handlers, a
// second hold among them, may run nested in the wait: a nested hold presses and
// releases on its own.
void holdSpace(ui::Ui& ui, ui::KeySender& keys, platform::PumpingWaiter& waiter,
               std::chrono::milliseconds hold);

}  // namespace executor
