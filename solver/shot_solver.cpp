#include "solver/shot_solver.h"

#include <cmath>
#include <limits>

#include "solver/fixed_angle_power_table.h"
#include "solver/numbers.h"

// The casts to float below are deliberate and part of the results: they decide
// which way near-ties round, so none may be dropped or moved.
namespace solver {
namespace {

using platform::Control;

// The frame scale: the frame width in units of `divisor`, narrowed to float.
double frameScale(const AimState& aim, int divisor) {
    const double width = static_cast<float>(aim.boxWidth);
    return static_cast<float>(width / divisor);
}

double distanceOf(const AimState& aim) {
    return static_cast<float>(aim.distance);
}

}  // namespace

double readWind(const platform::Ui& ui) {
    return textToNumber(ui.text(Control::WindBox));
}

float throwAngle(const AimState& aim, const platform::Ui& ui, int divisor) {
    const double r = distanceOf(aim) / frameScale(aim, divisor);
    const double s = 90.0 - r;
    const double t = readWind(ui) * 2.0;
    return static_cast<float>(s + t);
}

std::int32_t powerIndex(const AimState& aim) {
    const double r = distanceOf(aim) / frameScale(aim, 10);
    const double row = roundToWhole(r);
    if (!std::isfinite(row) || row < std::numeric_limits<std::int32_t>::min() ||
        row > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(row);
}

double fixedAnglePower(const AimState& aim, const platform::Ui& ui, int angle) {
    const double b = basePower(powerIndex(aim), angle);
    const double p = b - readWind(ui);
    return roundToWhole(p);
}

void refreshShotResults(const AimState& aim, platform::Ui& ui) {
    const auto angleText = [&](int divisor) {
        return numberToText(roundToWhole(throwAngle(aim, ui, divisor)));
    };
    const auto powerText = [&](int angle) { return numberToText(fixedAnglePower(aim, ui, angle)); };

    ui.setText(Control::HighThrowAngleLabel, angleText(10));
    ui.setText(Control::HalfThrowAngleLabel, angleText(20));
    ui.setText(Control::SmallThrowAngleLabel, angleText(40));
    ui.setText(Control::Power60Label, powerText(60));
    ui.setText(Control::Power65Label, powerText(65));
    ui.setText(Control::Power30Label, powerText(30));
    ui.setText(Control::Power45Label, powerText(45));
    ui.setText(Control::Power50Label, powerText(50));
}

void clearShotResults(platform::Ui& ui) {
    for (const Control label :
         {Control::HighThrowAngleLabel, Control::HalfThrowAngleLabel, Control::SmallThrowAngleLabel,
          Control::Power60Label, Control::Power65Label, Control::Power30Label,
          Control::Power45Label, Control::Power50Label}) {
        ui.setText(label, QString());
    }
}

bool bothMarked(const AimState& aim) {
    return aim.selfX != 0 && aim.enemyX != 0;
}

}  // namespace solver
