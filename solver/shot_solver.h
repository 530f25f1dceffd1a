#pragma once

#include <array>
#include <cstdint>

#include "solver/aim_state.h"
#include "ui/ui.h"

// Turns the marked distance, the frame width and the wind into the three throw
// angles and the five fixed-angle powers shown on the main window.
namespace solver {

// What a result is: the angle of a fixed-power throw or the power of a
// fixed-angle shot.
enum class ShotKind { ThrowAngle, FixedAnglePower };

// The three fixed-power throws, by how high they go.
enum class ThrowKind { High, Half, Small };

struct ShotResultRow {
    ShotKind kind;
    ThrowKind throwKind;  // for a ThrowAngle row
    int angle;            // for a FixedAnglePower row
    ui::Control label;    // where the result is shown
    ui::Control attack;   // the button that fires this shot
};

// Every result, its label and its attack button, in the order the labels are
// written. A new fixed-angle shot is one row here, one column of the power table
// and its label and button in the window layout.
inline constexpr auto kShotResultTable = std::to_array<ShotResultRow>({
    {ShotKind::ThrowAngle, ThrowKind::High, 0, ui::Control::HighThrowAngleLabel,
     ui::Control::HighThrowAttack},
    {ShotKind::ThrowAngle, ThrowKind::Half, 0, ui::Control::HalfThrowAngleLabel,
     ui::Control::HalfThrowAttack},
    {ShotKind::ThrowAngle, ThrowKind::Small, 0, ui::Control::SmallThrowAngleLabel,
     ui::Control::SmallThrowAttack},
    {ShotKind::FixedAnglePower, {}, 60, ui::Control::Power60Label, ui::Control::Power60Attack},
    {ShotKind::FixedAnglePower, {}, 65, ui::Control::Power65Label, ui::Control::Power65Attack},
    {ShotKind::FixedAnglePower, {}, 30, ui::Control::Power30Label, ui::Control::Power30Attack},
    {ShotKind::FixedAnglePower, {}, 45, ui::Control::Power45Label, ui::Control::Power45Attack},
    {ShotKind::FixedAnglePower, {}, 50, ui::Control::Power50Label, ui::Control::Power50Attack},
});

// The labels of kShotResultTable, in its order.
inline constexpr std::array<ui::Control, kShotResultTable.size()> kShotResultLabels = [] {
    std::array<ui::Control, kShotResultTable.size()> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i] = kShotResultTable[i].label;
    }
    return labels;
}();

// The results, already rounded to whole numbers, indexed like kShotResultTable.
using ShotResults = std::array<double, kShotResultTable.size()>;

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

// Rewrites every result label with solveShots(aim), in the table's order.
void refreshShotResults(const AimState& aim, ui::Ui& ui);

// Empties the result labels, in the same order: an aim that lacks the player or
// the target has no results to show.
void clearShotResults(ui::Ui& ui);

// Both the player and the target are marked. Column 0 counts as not marked, as
// for the target everywhere.
bool bothMarked(const AimState& aim);

}  // namespace solver
