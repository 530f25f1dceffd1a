#pragma once

#include <QStringList>

#include "platform/ui.h"
#include "solver/aim_state.h"
#include "solver/shot_solver.h"
#include "support/recording_ui.h"

namespace testing_support {

// The eight labels the solver writes its results to.
inline constexpr platform::Control kResultLabels[] = {
    platform::Control::HighThrowAngleLabel,  platform::Control::HalfThrowAngleLabel,
    platform::Control::SmallThrowAngleLabel, platform::Control::Power60Label,
    platform::Control::Power65Label,         platform::Control::Power30Label,
    platform::Control::Power45Label,         platform::Control::Power50Label};

// Their texts as the solver writes them for `aim` with no wind.
inline QStringList resultsFor(const solver::AimState& aim) {
    RecordingUi solverUi;
    solverUi.texts[platform::Control::WindBox] = QStringLiteral("0");
    solver::refreshShotResults(aim, solverUi);
    QStringList out;
    for (const platform::Control c : kResultLabels) {
        out << solverUi.text(c);
    }
    return out;
}

}  // namespace testing_support
