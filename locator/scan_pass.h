#pragma once

#include <cstdint>

#include "locator/scan_image.h"

namespace locator {

// The four colours the scan looks for, as colour values.
inline constexpr std::int32_t kDarkGrey = 102 + 256 * 102 + 65536 * 102;
inline constexpr std::int32_t kLightGrey = 153 + 256 * 153 + 65536 * 153;
inline constexpr std::int32_t kBlue = 0 + 256 * 51 + 65536 * 204;
inline constexpr std::int32_t kRed = 255 + 256 * 0 + 65536 * 0;

// Bookkeeping of one scan. Zeroed once when the scan starts and carried over from
// pass to pass, so a later pass continues what the earlier ones found.
struct ScanValues {
    std::int32_t firstDarkX = 0;
    std::int32_t lastDarkX = 0;
    std::int32_t firstLightX = 0;
    std::int32_t lastLightX = 0;
    std::int32_t playerX = 0;  // lower-right pixel of the first blue 2 x 2 block; 0: none yet
    std::int32_t playerY = 0;
    std::int32_t targetX = 0;  // lower-right pixel of the first red 2 x 2 block; 0: none yet
    std::int32_t targetY = 0;

    friend bool operator==(const ScanValues&, const ScanValues&) = default;
};

// One pass over the W x H overlay area, column by column and top to bottom within
// a column. At each position, in this order: a vertical dark-grey triple, a
// vertical light-grey triple, a blue 2 x 2 block (while playerX is 0), a red 2 x 2
// block (while targetX is 0). A grey triple sets the first column while that is 0,
// else the last column.
void scanPass(const ImageView& image, int W, int H, ScanValues& values);

// Frame width from the grey columns found so far.
std::int32_t widthRule(const ScanValues& values);

}  // namespace locator
