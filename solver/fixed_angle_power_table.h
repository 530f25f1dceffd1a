#pragma once

#include <array>

namespace solver {

// The angles of the fixed-angle shots, in the table's column order, which is also
// the order their results are written in. A new fixed-angle shot is a column here
// (and its row in ui/shot_list.h, where its label and button are laid out).
inline constexpr std::array<int, 5> kFixedAngles = {60, 65, 30, 45, 50};

// Base power of a shot at each fixed angle, by distance in tenths of the frame
// width (row 1 to 20; index 0 holds row 1). Held as 32-bit floats on purpose:
// 24.7 is 24.700000762939453 here, and that decides near-ties when rounding.
inline constexpr std::array<std::array<float, 5>, 20> kFixedAnglePowerTable = {{
    // 60°    65°    30°    45°    50°
    {15.0f, 13.0f, 14.0f, 16.0f, 14.1f},  // 1
    {20.0f, 21.0f, 20.0f, 18.0f, 20.1f},  // 2
    {25.0f, 26.0f, 24.7f, 20.0f, 24.8f},  // 3
    {30.0f, 31.5f, 28.7f, 26.0f, 28.0f},  // 4
    {36.0f, 37.0f, 32.3f, 30.0f, 32.5f},  // 5
    {40.0f, 41.0f, 35.7f, 32.5f, 35.9f},  // 6
    {44.0f, 44.0f, 38.8f, 36.0f, 39.0f},  // 7
    {48.0f, 48.5f, 41.8f, 38.0f, 42.0f},  // 8
    {51.0f, 53.0f, 44.7f, 42.0f, 44.9f},  // 9
    {54.0f, 56.0f, 47.5f, 45.0f, 48.3f},  // 10
    {58.0f, 58.0f, 50.2f, 48.0f, 50.5f},  // 11
    {61.0f, 61.0f, 52.8f, 50.0f, 53.0f},  // 12
    {65.0f, 64.0f, 55.3f, 53.0f, 55.5f},  // 13
    {68.0f, 67.0f, 57.9f, 55.0f, 58.0f},  // 14
    {71.0f, 70.0f, 60.3f, 57.5f, 60.5f},  // 15
    {74.0f, 73.0f, 62.7f, 58.0f, 63.0f},  // 16
    {77.0f, 76.0f, 65.7f, 60.0f, 65.5f},  // 17
    {79.0f, 79.0f, 67.5f, 64.0f, 68.0f},  // 18
    {81.0f, 82.0f, 69.8f, 67.0f, 70.0f},  // 19
    {83.0f, 85.0f, 72.1f, 68.0f, 72.5f},  // 20
}};

// The table value at `row` (1 to 20) for `angle` (one of kFixedAngles); 0 for any
// other row or angle.
constexpr float basePower(int row, int angle) {
    if (row < 1 || row > static_cast<int>(kFixedAnglePowerTable.size())) {
        return 0.0f;
    }
    for (std::size_t col = 0; col < kFixedAngles.size(); ++col) {
        if (kFixedAngles[col] == angle) {
            return kFixedAnglePowerTable[static_cast<std::size_t>(row - 1)][col];
        }
    }
    return 0.0f;
}

}  // namespace solver
