#include "locator/marking.h"

#include <QString>

#include <cstdint>

#include "aiming/results.h"
#include "locator/markers.h"
#include "locator/scan_outcome.h"
#include "solver/numbers.h"
#include "solver/shot_solver.h"

namespace locator {

namespace {

using ui::Control;

// Anchors: the marked point lies on these pixels of the pictures.
constexpr int kEdgeAnchorX = 3;
constexpr int kEdgeAnchorY = 5;
constexpr int kRingAnchor = 6;

// 32-bit arithmetic that wraps like the machine's instead of overflowing, so that
// no press position, however far off the canvas, is undefined.
std::int32_t minus(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Once both marks exist again, a note about a missing one no longer holds.
void dropMissingNote(solver::AimState& aim, ui::Ui& ui) {
    if (aim.markMissing) {
        aim.markMissing = false;
        ui.setText(Control::FrameWidthLabel,
                   QStringLiteral("框距:") + solver::numberToText(aim.frameWidth));
    }
}

bool frameWidthMode(const ui::Ui& ui) {
    return ui.isChecked(Control::FrameWidthMode);
}

void drawEdge(ui::Ui& ui, std::int32_t x, std::int32_t y) {
    ui.drawPicture(edgeMarker(), minus(x, kEdgeAnchorX), minus(y, kEdgeAnchorY));
}

void drawRing(ui::Ui& ui, const QByteArray& picture, std::int32_t x, std::int32_t y) {
    ui.drawPicture(picture, minus(x, kRingAnchor), minus(y, kRingAnchor));
}

}  // namespace

void overlayLeftClick(solver::AimState& aim, ui::Ui& ui, int x, int y) {
    ui.clearCanvas();
    if (frameWidthMode(ui)) {
        drawEdge(ui, x, y);
        aim.frameLeftX = x;
        return;
    }
    aim.playerX = x;
    aim.playerY = y;
    drawRing(ui, playerMarker(), aim.playerX, aim.playerY);
    // The target as stored, also when none has been marked yet.
    drawRing(ui, targetMarker(), aim.targetX, aim.targetY);
    if (aim.targetX != 0) {
        aim.distance = distanceBetween(aim.playerX, aim.targetX);
        aiming::refreshShotResults(aim, ui);
        dropMissingNote(aim, ui);
    }
    ui.focusGameView();
}

void overlayRightClick(solver::AimState& aim, ui::Ui& ui, int x, int y) {
    if (frameWidthMode(ui)) {
        // No clear first: the left edge's marker stays beside this one.
        drawEdge(ui, x, y);
        aim.frameWidth = distanceBetween(aim.frameLeftX, x);
        ui.setText(Control::FrameWidthLabel,
                   QStringLiteral("框宽:") + solver::numberToText(aim.frameWidth));
        // The results stand on the frame width: a marked aim gets them anew.
        if (solver::bothMarked(aim)) {
            aiming::refreshShotResults(aim, ui);
        }
        ui.setChecked(Control::FrameWidthMode, false);
        ui.setChecked(Control::PositionMode, true);
        // Both edge markers stay on screen for half a second, while input goes on;
        // a mark made meanwhile replaces them.
        ui.clearCanvasAfter(500);
        ui.focusGameView();
        return;
    }
    ui.clearCanvas();
    aim.targetX = x;
    aim.targetY = y;
    drawRing(ui, targetMarker(), aim.targetX, aim.targetY);
    // The player as stored, also when none has been marked yet.
    drawRing(ui, playerMarker(), aim.playerX, aim.playerY);
    aim.distance = distanceBetween(aim.playerX, aim.targetX);
    if (aim.playerX == 0) {
        // No player yet: a distance from column 0 would give results that look
        // real and are not.
        aiming::clearShotResults(ui);
        ui.setText(Control::FrameWidthLabel, missingMarkText(aim.frameWidth, false, true));
        aim.markMissing = true;
    } else {
        aiming::refreshShotResults(aim, ui);
        dropMissingNote(aim, ui);
    }
    ui.focusGameView();
}

void showScanOutcome(ui::Ui& ui, const ScanOutcome& outcome) {
    ui.setText(Control::FrameWidthLabel, outcome.frameLabel);
    if (outcome.clearCanvas) {
        ui.clearCanvas();
    }
    for (const std::optional<QPoint>& edge : {outcome.leftEdge, outcome.rightEdge}) {
        if (edge) {
            drawEdge(ui, edge->x(), edge->y());
        }
    }
    if (outcome.playerRing) {
        drawRing(ui, playerMarker(), outcome.playerRing->x(), outcome.playerRing->y());
    }
    if (outcome.targetRing) {
        drawRing(ui, targetMarker(), outcome.targetRing->x(), outcome.targetRing->y());
    }
    switch (outcome.results) {
        case ScanOutcome::Results::Solved:
            aiming::refreshShotResults(outcome.aim, ui);
            break;
        case ScanOutcome::Results::Cleared:
            aiming::clearShotResults(ui);
            break;
        case ScanOutcome::Results::Unchanged:
            break;
    }
    if (outcome.backToPositionMode) {
        ui.setChecked(Control::FrameWidthMode, false);
        ui.setChecked(Control::PositionMode, true);
        ui.clearCanvasAfter(500);
    }
    ui.focusGameView();
}

}  // namespace locator
