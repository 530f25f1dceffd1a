#pragma once

#include <QStringList>

#include "solver/aim_state.h"
#include "solver/numbers.h"
#include "solver/shot_solver.h"
#include "ui/shot_controls.h"

namespace testing_support {

// The labels the solver writes its results to, in the order it writes them.
inline constexpr const auto& kResultLabels = ui::kShotResultLabels;

// Their texts as the solver writes them for `aim`, its wind included.
inline QStringList resultsFor(const solver::AimState& aim) {
    QStringList out;
    for (const double result : solver::solveShots(aim)) {
        out << solver::numberToText(result);
    }
    return out;
}

}  // namespace testing_support
