#pragma once

#include "solver/aim_state.h"
#include "ui/ui.h"

// The aiming panel's result labels: the solver's results for an aim, written where
// each shot shows its result.
namespace aiming {

// Rewrites every result label with solver::solveShots(aim), in the solver's order.
void refreshShotResults(const solver::AimState& aim, ui::Ui& ui);

// Empties the result labels, in the same order: an aim that lacks the player or
// the target has no results to show.
void clearShotResults(ui::Ui& ui);

}  // namespace aiming
