/*
 * Turns a power text into a hold: its first and last bytes are read as separate numbers, one
 * looked up in the table and the other scaled, then summed.
 */
#include "executor/hold_time.h"

#include <cmath>
#include <limits>

#include "platform/gbk.h"
#include "solver/numbers.h"

namespace executor {
namespace {

// One byte of the text read as a number on its own, truncated; empty text gives 0.
double byteAsNumber(std::string_view gbk, std::size_t pos) {
    if (gbk.empty()) {
        return 0.0;
    }
    return std::trunc(solver::textToNumber(gbk.substr(pos, 1)));
}

}  // namespace

std::int32_t truncToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    // The limits are checked before the cast, because casting an out-of-range double to an integer
    // is undefined.
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(t);
}

std::chrono::milliseconds powerTextToHoldTime(std::string_view gbk) {
    const std::int32_t tens = truncToInt32(byteAsNumber(gbk, 0));
    // For empty text size() - 1 would wrap around, hence the 0. With "63.7" the last byte is 7, so
    // the hold is 2425 + 7 * 50 = 2775 ms.
    const double units = byteAsNumber(gbk, gbk.empty() ? 0 : gbk.size() - 1);
    const double base = TensHoldTable::baseFor(tens);
    return std::chrono::milliseconds(truncToInt32(base + units * 50.0));
}

std::chrono::milliseconds powerTextToHoldTime(const QString& text) {
    return powerTextToHoldTime(platform::toGbk(text));
}

}  // namespace executor
