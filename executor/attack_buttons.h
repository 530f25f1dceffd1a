#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include <QString>

#include "executor/hold_gate.h"
#include "platform/pumping_waiter.h"
#include "platform/thread_priority.h"
#include "solver/shot_solver.h"
#include "ui/key_sender.h"
#include "ui/shot_controls.h"
#include "ui/ui.h"

namespace executor {

// The attack buttons, one per shot of the solver: three fixed-time throws and the
// shots whose hold comes from the power shown next to them.
inline constexpr const auto& kAttackButtons = ui::kAttackButtons;

// What a click on `button` does now, from one reading of the result it fires:
// the hold it makes (a throw's fixed time, or the time for the power shown), or
// why it makes none, as the note shown beside the button. No shot is a power that
// is empty (no aim yet), not a number, zero (the target is out of reach) or
// negative, or a throw's angle that is empty, not a number or outside 0 to 90
// degrees.
struct Attack {
    std::chrono::milliseconds hold{0};
    QString noShot;  // empty: the click shoots
};

// Nothing for a control that is no attack button.
std::optional<Attack> readAttack(ui::Control button, const ui::Ui& ui);

// The note for a power of 0: the target lies out of reach at that angle.
QString outOfReachNote();

// The note for a click that comes while another hold runs.
QString busyNote();

// Click handler of every attack button: holds SPACE for readAttack's hold through
// `gate` and returns when the key is released and what the gate kept meanwhile
// has run; the thread runs raised by `priority` for the hold. A click without a
// usable result, or during another hold, sends no key and shows why beside the
// button. Other controls are ignored.
void onAttackClicked(ui::Control button, ui::Ui& ui, ui::KeySender& keys,
                     platform::PumpingWaiter& waiter, HoldGate& gate,
                     platform::ThreadPriority& priority);

}  // namespace executor
