#pragma once

#include <chrono>

#include "platform/pumping_waiter.h"
#include "platform/thread_priority.h"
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

// The same with the calling thread raised by `priority` from before the press
// until after the release: the wait and both sends run on this thread, and on a
// busy machine an ordinary thread can wake from the wait milliseconds late.
void holdSpace(ui::Ui& ui, ui::KeySender& keys, platform::PumpingWaiter& waiter,
               std::chrono::milliseconds hold, platform::ThreadPriority& priority);

}  // namespace executor
