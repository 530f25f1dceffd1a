#pragma once

#include <cstdint>

#include "platform/ui.h"
#include "solver/aim_state.h"

// Turns the marked distance, the frame width and the wind into the three throw
// angles and the five fixed-angle powers shown on the main window.
namespace solver {

// The wind as the wind box shows it now; positive is a tail wind.
double readWind(const platform::Ui& ui);

// Angle of a fixed-power throw: divisor 10 (high), 20 (half) or 40 (small).
float throwAngle(const AimState& aim, const platform::Ui& ui, int divisor);

// Row of the power table: the distance in tenths of the frame width, rounded.
// A quotient that is not finite or not a 32-bit integer after rounding gives 0.
std::int32_t powerIndex(const AimState& aim);

// Power for a shot at a fixed angle (30, 45, 50, 60 or 65): the table's base
// power less the wind, rounded to a whole number.
double fixedAnglePower(const AimState& aim, const platform::Ui& ui, int angle);

// Rewrites all eight result labels, in this order: the high, half and small
// throw angles, then the 60°, 65°, 30°, 45° and 50° powers. Each result reads
// the wind again.
void refreshShotResults(const AimState& aim, platform::Ui& ui);

// Empties the eight result labels, in the same order: an aim that lacks the
// player or the target has no results to show.
void clearShotResults(platform::Ui& ui);

// Both the player and the target are marked. Column 0 counts as not marked, as
// for the target everywhere.
bool bothMarked(const AimState& aim);

}  // namespace solver
