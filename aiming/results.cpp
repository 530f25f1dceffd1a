/*
 * Turns an aim into text on the shot labels, or blanks them; no state is kept between calls.
 */
#include "aiming/results.h"

#include "solver/numbers.h"
#include "solver/shot_solver.h"
#include "ui/shot_controls.h"

namespace aiming {

// The attack buttons (executor/) rely on this as well.
static_assert(ui::kShotControls.size() == solver::kShots.size(),
              "every shot has its label and attack button");

void refreshShotResults(const solver::AimState& aim, ui::Ui& ui) {
    const solver::ShotResults results = solver::solveShots(aim);
    // Result i goes to the label at kShotControls[i], so both must list the shots in one order;
    // the assertion above compares only sizes.
    for (std::size_t i = 0; i < results.size(); ++i) {
        ui.setText(ui::kShotControls[i].label, solver::numberToText(results[i]));
    }
}

void clearShotResults(ui::Ui& ui) {
    for (const ui::Control label : ui::kShotResultLabels) {
        ui.setText(label, QString());
    }
}

}  // namespace aiming
