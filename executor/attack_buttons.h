#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/key_sender.h"
#include "platform/pumping_waiter.h"
#include "platform/ui.h"

// The eight attack buttons: three fixed-time throws and five shots whose hold
// comes from the power shown next to them.
namespace executor {

inline constexpr std::array<platform::Control, 8> kAttackButtons{
    platform::Control::按钮4,  platform::Control::按钮5,  platform::Control::按钮6,
    platform::Control::按钮8,  platform::Control::按钮9,  platform::Control::按钮7,
    platform::Control::按钮11, platform::Control::按钮10,
};

// The power label a button reads, or nothing for the fixed-time throws and for
// controls that are no attack button.
std::optional<platform::Control> powerLabelOf(platform::Control button);

// The hold in ms that a click on `button` makes now: the fixed time of a throw,
// or the time for its power label's current caption. Nothing for a control that
// is no attack button.
std::optional<std::int32_t> attackHoldTime(platform::Control button, const platform::Ui& ui);

// Click handler of every attack button: holds SPACE for attackHoldTime and
// returns when the key is released. Other controls are ignored.
void onAttackClicked(platform::Control button, platform::Ui& ui, platform::KeySender& keys,
                     platform::PumpingWaiter& waiter);

}  // namespace executor
