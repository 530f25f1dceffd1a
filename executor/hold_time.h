#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

// How long SPACE is held for a shot, derived from the power text that a result
// label shows. The table and the rule work in whole milliseconds.
namespace executor {

// Base hold for the tens digit 1..9 of a power (index 0 is digit 1). The steps
// between entries are uneven (400 to 430 ms), so this stays a table.
struct TensHoldTable {
    static constexpr std::array<std::int32_t, 9> kBaseMs{425,  825,  1225, 1625, 2050,
                                                         2425, 2825, 3225, 3655};
    // Base hold for a leading digit; 0 for anything outside 1..9.
    static constexpr std::int32_t baseFor(std::int32_t digit) {
        return (digit >= 1 && digit <= 9) ? kBaseMs[static_cast<std::size_t>(digit - 1)] : 0;
    }
};

// The first byte of the GBK text picks the base, the last byte adds 50 ms per
// unit; bytes in between are ignored, so "58" holds 2450 ms and "7" 3175 ms.
std::chrono::milliseconds powerTextToHoldTime(std::string_view gbk);
std::chrono::milliseconds powerTextToHoldTime(const QString& text);

// Truncates towards zero; values outside the int32 range saturate and NaN gives 0.
std::int32_t truncToInt32(double value);

}  // namespace executor
