#pragma once

#include <array>
#include <cstdint>

#include "solver/aim_state.h"
#include "solver/fixed_angle_power_table.h"

// Turns the marked distance, the frame width and the wind into the three throw
// angles and the five fixed-angle powers shown on the main window.
namespace solver {

// What a result is: the angle of a fixed-power throw or the power of a
// fixed-angle shot.
enum class ShotKind { ThrowAngle, FixedAnglePower };

// The three fixed-power throws, by how high they go.
enum class ThrowKind { High, Half, Small };

struct ShotRow {
    ShotKind kind;
    ThrowKind throwKind;  // for a ThrowAngle row
    int angle;            // for a FixedAnglePower row
};

// Every shot, in the order its result is written: the three throws, then one
// fixed-angle shot per column of the power table, in its order. A new fixed-angle
// shot is a column of the power table; its label and attack button pair with it in
// ui::kShotControls, by the same place.
inline constexpr auto kShots = [] {
    std::array<ShotRow, 3 + kFixedAngles.size()> shots{{
        {ShotKind::ThrowAngle, ThrowKind::High, 0},
        {ShotKind::ThrowAngle, ThrowKind::Half, 0},
        {ShotKind::ThrowAngle, ThrowKind::Small, 0},
    }};
    for (std::size_t i = 0; i < kFixedAngles.size(); ++i) {
        shots[3 + i] = {ShotKind::FixedAnglePower, {}, kFixedAngles[i]};
    }
    return shots;
}();

// The results, already rounded to whole numbers, indexed like kShots.
using ShotResults = std::array<double, kShots.size()>;

// Every result for `aim`, its wind included. Pure: the same aim gives the same
// results.
ShotResults solveShots(const AimState& aim);

// Angle of a fixed-power throw: the distance in tenths (high), twentieths (half)
// or fortieths (small) of the frame width, taken from 90 degrees, plus twice the
// wind.
float throwAngle(const AimState& aim, ThrowKind kind);

// Row of the power table: the distance in tenths of the frame width, rounded.
// A quotient that is not finite or not a 32-bit integer after rounding gives 0.
std::int32_t powerIndex(const AimState& aim);

// Power for a shot at a fixed angle (30, 45, 50, 60 or 65): the table's base
// power less the wind, rounded to a whole number.
double fixedAnglePower(const AimState& aim, int angle);

// Both the player and the target are marked. Column 0 counts as not marked, as
// for the target everywhere.
bool bothMarked(const AimState& aim);

}  // namespace solver
