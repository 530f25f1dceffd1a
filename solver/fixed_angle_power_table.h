#pragma once

#include <array>

namespace solver {

// The angles of the fixed-angle shots, in the table's column order.
inline constexpr std::array<int, 5> kFixedAngles = {30, 45, 50, 60, 65};

// Base power of a shot at each fixed angle, by distance in tenths of the frame
// width (row 1 to 20; index 0 holds row 1). Held as 32-bit floats on purpose:
// 24.7 is 24.700000762939453 here, and that decides near-ties when rounding.
inline constexpr std::array<std::array<float, 5>, 20> kFixedAnglePowerTable = {{
    // 30°    45°     50°     60°    65°
    {14.0f, 16.0f, 14.1f, 15.0f, 13.0f},  // 1
    {20.0f, 18.0f, 20.1f, 20.0f, 21.0f},  // 2
    {24.7f, 20.0f, 24.8f, 25.0f, 26.0f},  // 3
    {28.7f, 26.0f, 28.0f, 30.0f, 31.5f},  // 4
    {32.3f, 30.0f, 32.5f, 36.0f, 37.0f},  // 5
    {35.7f, 32.5f, 35.9f, 40.0f, 41.0f},  // 6
    {38.8f, 36.0f, 39.0f, 44.0f, 44.0f},  // 7
    {41.8f, 38.0f, 42.0f, 48.0f, 48.5f},  // 8
    {44.7f, 42.0f, 44.9f, 51.0f, 53.0f},  // 9
    {47.5f, 45.0f, 48.3f, 54.0f, 56.0f},  // 10
    {50.2f, 48.0f, 50.5f, 58.0f, 58.0f},  // 11
    {52.8f, 50.0f, 53.0f, 61.0f, 61.0f},  // 12
    {55.3f, 53.0f, 55.5f, 65.0f, 64.0f},  // 13
    {57.9f, 55.0f, 58.0f, 68.0f, 67.0f},  // 14
    {60.3f, 57.5f, 60.5f, 71.0f, 70.0f},  // 15
    {62.7f, 58.0f, 63.0f, 74.0f, 73.0f},  // 16
    {65.7f, 60.0f, 65.5f, 77.0f, 76.0f},  // 17
    {67.5f, 64.0f, 68.0f, 79.0f, 79.0f},  // 18
    {69.8f, 67.0f, 70.0f, 81.0f, 82.0f},  // 19
    {72.1f, 68.0f, 72.5f, 83.0f, 85.0f},  // 20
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
