#include "solver/shot_solver.h"

#include <cmath>
#include <limits>

#include "solver/fixed_angle_power_table.h"
#include "solver/numbers.h"

// The casts to float below are deliberate and part of the results: they decide
// which way near-ties round, so none may be dropped or moved.
namespace solver {
namespace {

// The frame scale: the frame width in units of `divisor`, narrowed to float.
double frameScale(const AimState& aim, int divisor) {
    const double width = static_cast<float>(aim.frameWidth);
    return static_cast<float>(width / divisor);
}

// The parts of the frame width a throw's angle counts the distance in.
int frameDivisor(ThrowKind kind) {
    switch (kind) {
        case ThrowKind::High:
            return 10;
        case ThrowKind::Half:
            return 20;
        case ThrowKind::Small:
            return 40;
    }
    return 10;
}

double distanceOf(const AimState& aim) {
    return static_cast<float>(aim.distance);
}

}  // namespace

float throwAngle(const AimState& aim, ThrowKind kind) {
    const double r = distanceOf(aim) / frameScale(aim, frameDivisor(kind));
    const double s = 90.0 - r;
    const double t = aim.wind * 2.0;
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

double fixedAnglePower(const AimState& aim, int angle) {
    const double b = basePower(powerIndex(aim), angle);
    const double p = b - aim.wind;
    return roundToWhole(p);
}

ShotResults solveShots(const AimState& aim) {
    ShotResults results{};
    for (std::size_t i = 0; i < kShots.size(); ++i) {
        const ShotRow& row = kShots[i];
        results[i] = row.kind == ShotKind::ThrowAngle ? roundToWhole(throwAngle(aim, row.throwKind))
                                                      : fixedAnglePower(aim, row.angle);
    }
    return results;
}

bool bothMarked(const AimState& aim) {
    return aim.playerX != 0 && aim.targetX != 0;
}

}  // namespace solver
