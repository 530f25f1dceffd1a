#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>

#include "solver/aim_state.h"

namespace locator {

// What one scan found, in canvas columns of the narrowed overlay: the frame's width
// and the dots; a dot that is not on the minimap is none.
struct ScanFindings {
    std::int32_t frameWidth = 0;
    std::optional<QPoint> player;
    std::optional<QPoint> target;
};

// How the marks of the main window's radio buttons are read.
enum class MarkMode { Position, FrameWidth };

// Everything a scan changes, worked out before anything is shown, so that the
// window is drawn once and each label written once, with the final values.
struct ScanOutcome {
    solver::AimState aim;
    // The canvas is cleared, then these are drawn: rings at the dots found
    // (position mode), or the frame's two edges (frame-width mode, both dots
    // found). A frame-width scan that misses a dot leaves the canvas alone.
    bool clearCanvas = false;
    std::optional<QPoint> playerRing, targetRing;
    std::optional<QPoint> leftEdge, rightEdge;
    QString frameLabel;  // the frame width label
    enum class Results { Solved, Cleared, Unchanged };
    Results results = Results::Unchanged;
    // The edges were marked: back to position mode, the edges cleared after a moment.
    bool backToPositionMode = false;
};

// Position mode: the dots found become the player and the target; one not found is
// forgotten rather than kept from an earlier round, and then no results are shown
// and the label says which is missing. Frame-width mode: two dots found are the
// frame's edges, as two presses would mark them; otherwise the scanned width
// stands and the label says what is missing.
ScanOutcome scanOutcome(const solver::AimState& before, const ScanFindings& found, MarkMode mode);

// The frame width label's text for an aim that lacks a mark: the frame width,
// then which mark is missing, e.g. "框距:84 未找到我方".
QString missingMarkText(std::int32_t frameWidth, bool playerFound, bool targetFound);

// The 32-bit distance between two columns, wrapping like the machine's arithmetic
// so that no position, however far off the canvas, is undefined.
std::int32_t distanceBetween(std::int32_t a, std::int32_t b);

}  // namespace locator
