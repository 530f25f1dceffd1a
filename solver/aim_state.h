#pragma once

#include <cstdint>

namespace solver {

// The aiming aid's shared record, in overlay pixels (canvas coordinates). One
// instance lives for the whole run; everything starts at 0.
struct AimState {
    std::int32_t frameWidth = 0;  // width of the minimap's white screen frame
    std::int32_t frameLeftX = 0;  // frame's left edge, marked in frame-width mode
    std::int32_t playerX = 0;
    std::int32_t playerY = 0;
    std::int32_t targetX = 0;  // 0 means no target marked
    std::int32_t targetY = 0;
    std::int32_t distance = 0;  // |playerX - targetX|
    // The wind box's text as a number, read at each change of the box; positive
    // is a tail wind. The box starts at "0".
    double wind = 0.0;
    // The frame width label names a mark that the last scan did not find; a press
    // that marks it drops the note.
    bool markMissing = false;
};

}  // namespace solver
