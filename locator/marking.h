#pragma once

#include <QPoint>

#include "locator/scan_outcome.h"
#include "solver/aim_state.h"
#include "ui/ui.h"

// Marking points of the minimap on the overlay canvas, by mouse press or by the
// minimap scan. The mode is read from the main window at each press: FrameWidthMode
// checked means frame-width mode, unchecked means position mode.
namespace locator {

// Frame-width mode: marks the frame's left edge. Position mode: marks the player,
// redraws both rings and, once a target exists, refreshes the shot results.
void overlayLeftClick(solver::AimState& aim, ui::Ui& ui, int x, int y);

// Frame-width mode: marks the right edge, shows the width and switches to position
// mode; the two edge markers stay half a second, unless a mark replaces them. Position mode: marks
// the target, redraws both rings and refreshes the shot results; before the
// player is marked the results are emptied instead and the frame width label
// says the player is missing.
void overlayRightClick(solver::AimState& aim, ui::Ui& ui, int x, int y);

// Shows what a scan found, as worked out by scanOutcome: the frame width label,
// the canvas and the result labels, each drawn or written once.
void showScanOutcome(ui::Ui& ui, const ScanOutcome& outcome);

}  // namespace locator
