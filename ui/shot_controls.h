#pragma once

#include <array>
#include <cstddef>

#include "ui/ui.h"

namespace ui {

// Where each of the solver's shots shows its result and is fired from, in the
// solver's order of shots (solver::kShots: the high, half and small throw, then the
// fixed angles 60, 65, 30, 45 and 50). The aiming handlers check that both lists
// are equally long.
struct ShotControls {
    Control label;   // the result: an angle or a power
    Control attack;  // the button that fires the shot
};

inline constexpr std::array<ShotControls, 8> kShotControls{{
    {Control::HighThrowAngleLabel, Control::HighThrowAttack},
    {Control::HalfThrowAngleLabel, Control::HalfThrowAttack},
    {Control::SmallThrowAngleLabel, Control::SmallThrowAttack},
    {Control::Power60Label, Control::Power60Attack},
    {Control::Power65Label, Control::Power65Attack},
    {Control::Power30Label, Control::Power30Attack},
    {Control::Power45Label, Control::Power45Attack},
    {Control::Power50Label, Control::Power50Attack},
}};

// The result labels, in the same order.
inline constexpr std::array<Control, kShotControls.size()> kShotResultLabels = [] {
    std::array<Control, kShotControls.size()> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i] = kShotControls[i].label;
    }
    return labels;
}();

// The attack buttons, in the same order.
inline constexpr std::array<Control, kShotControls.size()> kAttackButtons = [] {
    std::array<Control, kShotControls.size()> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = kShotControls[i].attack;
    }
    return buttons;
}();

}  // namespace ui
