#include "executor/attack_buttons.h"

#include "executor/hold_space.h"
#include "executor/hold_time.h"

namespace executor {

using platform::Control;

namespace {

// Fixed holds of the high, half and small throw.
std::optional<std::int32_t> fixedHold(Control button) {
    switch (button) {
        case Control::按钮4:
            return 3850;
        case Control::按钮5:
            return 2425;
        case Control::按钮6:
            return 1675;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Control> powerLabelOf(Control button) {
    switch (button) {
        case Control::按钮8:
            return Control::标签30;
        case Control::按钮9:
            return Control::标签45;
        case Control::按钮7:
            return Control::标签50;
        case Control::按钮11:
            return Control::标签60;
        case Control::按钮10:
            return Control::标签65;
        default:
            return std::nullopt;
    }
}

std::optional<std::int32_t> attackHoldTime(Control button, const platform::Ui& ui) {
    if (const auto fixed = fixedHold(button)) {
        return fixed;
    }
    if (const auto label = powerLabelOf(button)) {
        return powerTextToHoldTime(ui.text(*label));
    }
    return std::nullopt;
}

void onAttackClicked(Control button, platform::Ui& ui, platform::KeySender& keys,
                     platform::PumpingWaiter& waiter) {
    // Read once, at the click: a refresh of the labels during the hold changes
    // nothing about it.
    if (const auto ms = attackHoldTime(button, ui)) {
        holdSpace(ui, keys, waiter, *ms);
    }
}

}  // namespace executor
