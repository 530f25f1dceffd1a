/*
 * Turns one scan's findings and the previous aim into a new aim plus drawing and label
 * instructions, without touching the window. The result starts as a copy of the previous aim, so
 * fields a path leaves unset carry over. The mode and whether both dots were found choose between
 * three paths.
 */
#include "locator/scan_outcome.h"

#include "solver/numbers.h"

namespace locator {
std::int32_t distanceBetween(std::int32_t a, std::int32_t b) {
    // Subtracting as unsigned wraps where signed subtraction would overflow, which is undefined.
    const auto d =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    return d < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(d)) : d;
}

QString missingMarkText(std::int32_t frameWidth, bool playerFound, bool targetFound) {
    QString missing;
    if (!playerFound && !targetFound) {
        missing = QStringLiteral("未找到我方和敌方");
    } else if (!playerFound) {
        missing = QStringLiteral("未找到我方");
    } else if (!targetFound) {
        missing = QStringLiteral("未找到敌方");
    }
    const QString width = QStringLiteral("框距:") + solver::numberToText(frameWidth);
    return missing.isEmpty() ? width : width + u' ' + missing;
}

ScanOutcome scanOutcome(const solver::AimState& before, const ScanFindings& found, MarkMode mode) {
    ScanOutcome out;
    out.aim = before;
    const bool both = found.player && found.target;
    if (mode == MarkMode::FrameWidth && both) {
        // The two dots stand for the frame's edges, as a left and a right press.
        out.aim.frameLeftX = found.player->x();
        // The scanned frameWidth is ignored here: dots at columns 10 and 94 give 84, in either
        // order. The results stay Unchanged.
        out.aim.frameWidth = distanceBetween(found.player->x(), found.target->x());
        out.aim.markMissing = false;
        out.clearCanvas = true;
        out.leftEdge = found.player;
        out.rightEdge = found.target;
        out.frameLabel = QStringLiteral("框宽:") + solver::numberToText(out.aim.frameWidth);
        out.backToPositionMode = true;
        return out;
    }
    out.aim.frameWidth = found.frameWidth;
    out.frameLabel =
        missingMarkText(found.frameWidth, found.player.has_value(), found.target.has_value());
    out.aim.markMissing = !both;
    out.results = both ? ScanOutcome::Results::Solved : ScanOutcome::Results::Cleared;
    if (mode == MarkMode::FrameWidth) {
        // One edge alone gives no width: the marks and the canvas stay.
        return out;
    }
    out.clearCanvas = true;
    // A missing dot is stored as (0, 0), overwriting the old mark; its ring stays empty, so none
    // is drawn at the origin.
    const QPoint player = found.player.value_or(QPoint());
    const QPoint target = found.target.value_or(QPoint());
    out.aim.playerX = player.x();
    out.aim.playerY = player.y();
    out.aim.targetX = target.x();
    out.aim.targetY = target.y();
    // Without this check, a player at column 50 and no target would give a distance of 50.
    out.aim.distance = both ? distanceBetween(player.x(), target.x()) : 0;
    out.playerRing = found.player;
    out.targetRing = found.target;
    return out;
}

}  // namespace locator
