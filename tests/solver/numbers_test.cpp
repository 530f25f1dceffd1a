#include "solver/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Bitwise, so that -0 and +0 differ.
bool sameDouble(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct TextCase {
    std::string gbk;
    double expected;
};

class TextToNumberTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextToNumberTest, ReadsLeadingNumber) {
    const TextCase& c = GetParam();
    const double got = solver::textToNumber(c.gbk);
    EXPECT_TRUE(sameDouble(got, c.expected))
        << "text \"" << c.gbk << "\": got " << got << ", expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextToNumberTest,
    ::testing::Values(
        // Texts that are no number count as 0.
        TextCase{"", 0.0}, TextCase{"-", 0.0}, TextCase{"abc", 0.0}, TextCase{".", 0.0},
        TextCase{"+-1", 0.0}, TextCase{"- 1", 0.0}, TextCase{"a1", 0.0},
        // Only decimal numbers: no hex, no infinity or NaN words.
        TextCase{"0x10", 0.0}, TextCase{"inf", 0.0}, TextCase{"nan", 0.0},
        // Leading white space, signs, trailing rubbish.
        TextCase{" 2", 2.0}, TextCase{"\t\n\v\f\r 7", 7.0}, TextCase{"+2", 2.0},
        TextCase{"-1.5", -1.5}, TextCase{"2abc", 2.0}, TextCase{"1,5", 1.0}, TextCase{"1 2", 1.0},
        TextCase{"1.2.3", 1.2}, TextCase{".5", 0.5}, TextCase{"-.5", -0.5}, TextCase{"5.", 5.0},
        TextCase{"00012", 12.0}, TextCase{"-0", -0.0},
        // Exponents: e, E, d, D; a mark without digits is not part of the number.
        TextCase{"1e1", 10.0}, TextCase{"1d2", 100.0}, TextCase{"1D-2", 0.01},
        TextCase{"2E+3", 2000.0}, TextCase{"1e", 1.0}, TextCase{"1e+", 1.0}, TextCase{"1ex", 1.0},
        TextCase{"3d", 3.0}, TextCase{"1e1e1", 10.0}, TextCase{"1e00000000000000000000002", 100.0},
        // Nearest double, also beyond the range of doubles.
        TextCase{"0.30000000000000004", 0.30000000000000004},
        TextCase{"9007199254740993", 9007199254740992.0}, TextCase{"1e-310", 1e-310},
        TextCase{"4.9e-324", std::numeric_limits<double>::denorm_min()}, TextCase{"1e400", kInf},
        TextCase{"-1e400", -kInf}, TextCase{"0.00001e400", kInf},
        TextCase{"1e99999999999999999999", kInf}, TextCase{"1e-400", 0.0},
        TextCase{"-1e-400", -0.0}, TextCase{"100000e-330", 0.0},
        TextCase{"0e99999999999999999999", 0.0},
        // Full-width forms fold to ASCII: "１．５", "－２", "１ｅ２", ideographic space.
        TextCase{"\xA3\xB1\xA3\xAE\xA3\xB5", 1.5}, TextCase{"\xA3\xAD\xA3\xB2", -2.0},
        TextCase{"\xA3\xB1\xA3\xE5\xA3\xB2", 100.0}, TextCase{"\xA1\xA1-3", -3.0},
        // Other double-byte characters stop the number ("啊1", "1啊").
        TextCase{"\xB0\xA1"
                 "1",
                 0.0},
        TextCase{"1\xB0\xA1", 1.0}));

TEST(TextToNumberQString, ReadsTheGbkFormOfTheText) {
    EXPECT_EQ(solver::textToNumber(QString::fromUtf8("１．５")), 1.5);
    EXPECT_EQ(solver::textToNumber(QString::fromUtf8("－1.5")), -1.5);
    EXPECT_EQ(solver::textToNumber(QString::fromUtf8("\u3000 2风")), 2.0);
    // A hyphen before the full-width minus leaves a sign without digits.
    EXPECT_EQ(solver::textToNumber(QString::fromUtf8("-－1.5")), 0.0);
}

struct RoundCase {
    double x;
    double expected;
};

class RoundToWholeTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToWholeTest, HalvesGoAwayFromZero) {
    const RoundCase& c = GetParam();
    const double got = solver::roundToWhole(c.x);
    EXPECT_TRUE(sameDouble(got, c.expected))
        << "x " << c.x << ": got " << got << ", expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RoundToWholeTest,
    ::testing::Values(RoundCase{2.5, 3.0}, RoundCase{-2.5, -3.0}, RoundCase{0.5, 1.0},
                      RoundCase{-0.5, -1.0}, RoundCase{0.49, 0.0}, RoundCase{2.4, 2.0},
                      RoundCase{2.6, 3.0}, RoundCase{72.5, 73.0}, RoundCase{7.0, 7.0},
                      // Short of one half by less than 1e-12 rounds up, by more does not.
                      RoundCase{1.4999999999995, 2.0}, RoundCase{-1.4999999999995, -2.0},
                      RoundCase{1.499999999998, 1.0},
                      // 32.3 held as a float, plus 0.2: just below the half.
                      RoundCase{static_cast<double>(32.3f) + 0.2, 32.0},
                      // Where a double has halves but no room for 1e-12.
                      RoundCase{4503599627370495.5, 4503599627370496.0},
                      RoundCase{2147483647.5, 2147483648.0}, RoundCase{1e300, 1e300},
                      // Even whole parts: halves to even would stay at 2147483646.
                      RoundCase{2147483646.5, 2147483647.0},
                      RoundCase{-2147483646.5, -2147483647.0},
                      RoundCase{4503599627370494.5, 4503599627370495.0},
                      // Signs of zero are kept; small negatives give -0.
                      RoundCase{0.0, 0.0}, RoundCase{-0.0, -0.0}, RoundCase{-0.3, -0.0},
                      RoundCase{-1e-300, -0.0}, RoundCase{kInf, kInf}, RoundCase{-kInf, -kInf}));

TEST(RoundToWhole, NanStaysNan) {
    EXPECT_TRUE(std::isnan(solver::roundToWhole(std::numeric_limits<double>::quiet_NaN())));
}

struct TextOutCase {
    double x;
    const char* expected;
};

class NumberToTextTest : public ::testing::TestWithParam<TextOutCase> {};

TEST_P(NumberToTextTest, WritesThirteenSignificantDigits) {
    const TextOutCase& c = GetParam();
    EXPECT_EQ(solver::numberToText(c.x).toStdString(), c.expected) << "x " << c.x;
}

// Read at run time, so that 0 / 0 is computed by the hardware.
volatile double zero = 0.0;

INSTANTIATE_TEST_SUITE_P(
    Rows, NumberToTextTest,
    ::testing::Values(
        TextOutCase{75.0, "75"}, TextOutCase{100.0, "100"}, TextOutCase{-1.5, "-1.5"},
        TextOutCase{123.456, "123.456"}, TextOutCase{0.0, "0"}, TextOutCase{-0.0, "-0"},
        TextOutCase{0.30000000000000004, "0.3"}, TextOutCase{39 * 0.1, "3.9"},
        TextOutCase{1.0 / 3.0, "0.3333333333333"}, TextOutCase{2.0 / 3.0, "0.6666666666667"},
        // 32-bit integers in plain digits.
        TextOutCase{2147483647.0, "2147483647"}, TextOutCase{-2147483648.0, "-2147483648"},
        // Exponent form only from 1e13, decided after rounding to 13 digits.
        TextOutCase{1e12, "1000000000000"}, TextOutCase{9999999999999.0, "9999999999999"},
        TextOutCase{1234567890123.4, "1234567890123"},
        TextOutCase{1234567890123.6, "1234567890124"}, TextOutCase{1e13, "1e+013"},
        TextOutCase{12345678901234.0, "1.234567890123e+013"},
        TextOutCase{99999999999999.0, "1e+014"}, TextOutCase{1.5e20, "1.5e+020"},
        TextOutCase{1e100, "1e+100"}, TextOutCase{1e300, "1e+300"},
        TextOutCase{std::numeric_limits<double>::max(), "1.797693134862e+308"},
        // ... and below 1e-4.
        TextOutCase{0.0001, "0.0001"}, TextOutCase{0.00012345, "0.00012345"},
        TextOutCase{0.000099999999999999, "0.0001"}, TextOutCase{0.00001, "1e-005"},
        TextOutCase{-0.000012, "-1.2e-005"},
        TextOutCase{std::numeric_limits<double>::denorm_min(), "4.940656458412e-324"},
        // Special values.
        TextOutCase{kInf, "1.#INF"}, TextOutCase{-kInf, "-1.#INF"},
        TextOutCase{std::numeric_limits<double>::quiet_NaN(), "-1.#IND"},
        TextOutCase{-std::numeric_limits<double>::quiet_NaN(), "-1.#IND"}));

TEST(NumberToText, NanOfZeroByZero) {
    EXPECT_EQ(solver::numberToText(zero / zero).toStdString(), "-1.#IND");
}

TEST(NumberToText, SliderStrengthsGetShortTexts) {
    for (int p = 1; p <= 40; ++p) {
        const double x = (p - 1) * 0.1;
        const QString text = solver::numberToText(x);
        EXPECT_LE(text.size(), 3) << text.toStdString();
        EXPECT_NEAR(solver::textToNumber(text), x, 1e-12) << text.toStdString();
    }
}

}  // namespace
