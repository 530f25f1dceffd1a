#pragma once

#include <QString>

#include <string_view>

// How the program turns texts into numbers and back: the wind box, the result
// labels and the key-hold time all go through these three, so a text written by
// one reads back as the same value in another.
namespace solver {

// The leading decimal number of a GBK text. Full-width digits, signs and points
// count as their ASCII forms, leading white space is skipped, the exponent may be
// written with e, E, d or D, and whatever follows the number is ignored. A text
// without a digit in that number gives 0. Never fails.
double textToNumber(std::string_view gbk);
// The same for a toolkit string, read as its GBK bytes.
double textToNumber(const QString& text);

// What the leading number of a text (as textToNumber reads it) looks like: whether
// it has a digit at all, and whether a minus stands before it ("-", "-abc" and
// "-0" are negative, "1-2" is not).
struct NumberShape {
    bool hasDigit = false;
    bool negative = false;
};
NumberShape leadingNumberShape(const QString& text);

// Rounds to a whole number with halves away from zero; a fraction short of one
// half by less than 1e-12 also rounds up. Zero (either sign), infinities and NaN
// pass through; a negative value that rounds to zero gives -0.
double roundToWhole(double x);

// Decimal text with at most 13 significant digits and no trailing zeros, in
// exponent form ("1.5e+020", "1e-005") only below 1e-4 or from 1e13. Special
// values: "-0", "1.#INF", "-1.#INF", and "-1.#IND" for every NaN.
QString numberToText(double x);

}  // namespace solver
