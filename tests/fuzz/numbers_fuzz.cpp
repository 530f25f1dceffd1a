// Number texts: any bytes read as a number, any double written and read back.
#include <QString>

#include <cmath>
#include <limits>
#include <string>

#include "solver/numbers.h"
#include "support/fuzz_support.h"

namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Thirteen significant digits: the text lies within half a unit of its 13th digit
// of x, so it reads back within 5e-13 of x, plus the rounding of the text's value
// to the nearest double (half an ulp, or the spacing of subnormals), and writing
// that value again gives the same text.
void checkRoundTrip(double x) {
    const QString text = solver::numberToText(x);
    FUZZ_CHECK(text.size() <= 20);
    if (std::isnan(x)) {
        FUZZ_CHECK(text == QStringLiteral("-1.#IND"));
        return;
    }
    if (std::isinf(x)) {
        FUZZ_CHECK(text == (x > 0 ? QStringLiteral("1.#INF") : QStringLiteral("-1.#INF")));
        return;
    }
    const double back = solver::textToNumber(text);
    const double tolerance = std::fabs(x) * (5e-13 + std::numeric_limits<double>::epsilon()) +
                             std::numeric_limits<double>::denorm_min();
    FUZZ_CHECK(std::fabs(back - x) <= tolerance);
    FUZZ_CHECK(std::signbit(back) == std::signbit(x));
    FUZZ_CHECK(solver::numberToText(back) == text);
}

// Halves away from zero; a fraction short of one half by less than 1e-12 may go
// either way, every other fraction has one answer.
void checkRounding(double x) {
    const double r = solver::roundToWhole(x);
    if (std::isnan(x)) {
        FUZZ_CHECK(std::isnan(r));
        return;
    }
    FUZZ_CHECK(std::signbit(r) == std::signbit(x));
    if (std::isinf(x)) {
        FUZZ_CHECK(r == x);
        return;
    }
    FUZZ_CHECK(r == std::trunc(r));
    const double magnitude = std::fabs(x);
    const double whole = std::trunc(magnitude);
    const double fraction = magnitude - whole;  // exact
    if (fraction >= 0.5) {
        FUZZ_CHECK(std::fabs(r) == whole + 1.0);
    } else if (fraction < 0.5 - 2e-12) {
        FUZZ_CHECK(std::fabs(r) == whole);
    } else {
        FUZZ_CHECK(std::fabs(r) == whole || std::fabs(r) == whole + 1.0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double read = solver::textToNumber(text);
    // Whatever follows the number is ignored.
    FUZZ_CHECK(sameBits(solver::textToNumber(text + "x"), read));
    checkRoundTrip(read);
    checkRounding(read);

    // The same bytes as the bit pattern of a double reach values no text gives.
    fuzz_support::Input in(data, size);
    const double bits = in.value<double>();
    checkRoundTrip(bits);
    checkRounding(bits);
    return 0;
}
