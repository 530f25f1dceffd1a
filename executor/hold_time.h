#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

// How long SPACE is held for a shot: times are in milliseconds, derived from the
// power text that a result label shows.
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
std::int32_t powerTextToHoldTime(std::string_view gbk);
std::int32_t powerTextToHoldTime(const QString& text);

// The wait's due time in 100-ns units; negative means relative to now, so 2450 ms
// (2,450,000 µs) is -24,500,000.
std::int64_t dueTime100ns(std::int32_t microseconds);

// Truncates towards zero; values outside the int32 range saturate and NaN gives 0.
std::int32_t truncToInt32(double value);

}  // namespace executor
