#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>
#include <string>

#include "executor/hold_time.h"

namespace {

using executor::powerTextToHoldTime;
using executor::truncToInt32;

struct PowerCase {
    QString text;
    std::int32_t ms;
};

class PowerTextToHoldTime : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerTextToHoldTime, UsesFirstAndLastByte) {
    EXPECT_EQ(powerTextToHoldTime(GetParam().text).count(), GetParam().ms)
        << GetParam().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PowerTextToHoldTime,
    ::testing::Values(
        // Two-digit powers: base of the tens digit plus 50 ms per unit.
        PowerCase{"58", 2450}, PowerCase{"30", 1225}, PowerCase{"99", 4105}, PowerCase{"19", 875},
        // Every row of the table once, so a shifted or mistyped entry shows.
        PowerCase{"10", 425}, PowerCase{"20", 825}, PowerCase{"40", 1625}, PowerCase{"50", 2050},
        PowerCase{"60", 2425}, PowerCase{"70", 2825}, PowerCase{"80", 3225}, PowerCase{"90", 3655},
        // One character serves as both first and last.
        PowerCase{"7", 3175}, PowerCase{"0", 0},
        // A sign or a space as first byte has no base.
        PowerCase{"-3", 150}, PowerCase{"-0", 0}, PowerCase{"+5", 250}, PowerCase{" 5", 250},
        PowerCase{"5 ", 2050},
        // Only the first and last digits of longer powers count.
        PowerCase{"100", 425}, PowerCase{"105", 675}, PowerCase{"1234", 625},
        // No refresh yet, and the solver's special values.
        PowerCase{"", 0}, PowerCase{"1.#INF", 425}, PowerCase{"-1.#INF", 0},
        PowerCase{"-1.#IND", 0},
        // Bytes, not characters: a lone half of a full-width digit is no number,
        // although the whole character reads as one.
        PowerCase{QStringLiteral("５8"), 400}, PowerCase{QStringLiteral("5８"), 2050},
        PowerCase{QStringLiteral("５８"), 0}, PowerCase{QStringLiteral("攻击"), 0},
        PowerCase{QStringLiteral("3攻"), 1225}));

TEST(PowerTextToHoldTimeBytes, ReadsRawGbkBytes) {
    // A trailing lead byte with nothing after it is still one byte of its own.
    EXPECT_EQ(powerTextToHoldTime(std::string("4\xA3")).count(), 1625);
    EXPECT_EQ(powerTextToHoldTime(std::string("\xA3"
                                              "6"))
                  .count(),
              300);
    EXPECT_EQ(powerTextToHoldTime(std::string_view()).count(), 0);
}

TEST(TruncToInt32, TruncatesTowardsZeroAndSaturates) {
    const struct {
        double in;
        std::int32_t out;
    } rows[] = {
        {3.99, 3},
        {-3.99, -3},
        {-0.5, 0},
        {2147483647.9, std::numeric_limits<std::int32_t>::max()},
        {1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(truncToInt32(r.in), r.out) << r.in;
    }
}

}  // namespace
