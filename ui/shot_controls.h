#pragma once

#include <array>
#include <cstddef>

#include "ui/ui.h"

namespace ui {

// Where each of the solver's shots shows its result and is fired from, in the
// solver's order of shots (solver::kShots: the high, half and small throw, then the
// fixed-angle shots of ui/shot_list.h, in the power table's order). The aiming
// handlers check that both lists are equally long, and a test that each pairs the
// same angle.
struct ShotControls {
    Control label;   // the result: an angle or a power
    Control attack;  // the button that fires the shot
};

inline constexpr auto kShotControls =
    std::to_array<ShotControls>({{Control::HighThrowAngleLabel, Control::HighThrowAttack},
                                 {Control::HalfThrowAngleLabel, Control::HalfThrowAttack},
                                 {Control::SmallThrowAngleLabel, Control::SmallThrowAttack},
#define MORVATH_SHOT_PAIR(angle, ...) {Control::Power##angle##Label, Control::Power##angle##Attack},
                                 MORVATH_FIXED_ANGLE_SHOTS(MORVATH_SHOT_PAIR)
#undef MORVATH_SHOT_PAIR
    });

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
