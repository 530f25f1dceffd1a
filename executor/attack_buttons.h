#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include <QString>

#include "executor/hold_gate.h"
#include "platform/key_sender.h"
#include "platform/pumping_waiter.h"
#include "platform/thread_priority.h"
#include "platform/ui.h"

// The eight attack buttons: three fixed-time throws and five shots whose hold
// comes from the power shown next to them.
namespace executor {

inline constexpr std::array<platform::Control, 8> kAttackButtons{
    platform::Control::HighThrowAttack,  platform::Control::HalfThrowAttack,
    platform::Control::SmallThrowAttack, platform::Control::Power30Attack,
    platform::Control::Power45Attack,    platform::Control::Power50Attack,
    platform::Control::Power60Attack,    platform::Control::Power65Attack,
};

// The power label a button reads, or nothing for the fixed-time throws and for
// controls that are no attack button.
std::optional<platform::Control> powerLabelOf(platform::Control button);

// The hold that a click on `button` makes now: the fixed time of a throw,
// or the time for its power label's current caption. Nothing for a control that
// is no attack button.
std::optional<std::chrono::milliseconds> attackHoldTime(platform::Control button,
                                                        const platform::Ui& ui);

// Why a click on `button` must not shoot now, as the note shown beside it: its
// power label is empty (no aim yet), not a number, zero (the target is out of
// reach) or negative. Nothing for the
// fixed-time throws, for a usable power and for controls that are no attack
// button.
std::optional<QString> missingPowerReason(platform::Control button, const platform::Ui& ui);

// The note for a power of 0: the target lies out of reach at that angle.
QString outOfReachNote();

// The note for a click that comes while another hold runs.
QString busyNote();

// Click handler of every attack button: holds SPACE for attackHoldTime through
// `gate` and returns when the key is released and what the gate kept meanwhile
// has run; the thread runs raised by `priority` for the hold. A click without a
// usable power, or during another hold, sends no key and shows why beside the
// button. Other controls are ignored.
void onAttackClicked(platform::Control button, platform::Ui& ui, platform::KeySender& keys,
                     platform::PumpingWaiter& waiter, HoldGate& gate,
                     platform::ThreadPriority& priority);

}  // namespace executor
