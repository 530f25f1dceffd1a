#include "solver/numbers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "platform/gbk.h"

namespace solver {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Full-width forms (GBK row 0xA3) become their ASCII twins, so that "１．５" is
// read like "1.5"; a few punctuation marks of row 0xA1 fold as well. Walked
// character by character so a trail byte is never taken for a lead byte.
std::string foldFullWidth(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size());
    for (std::size_t pos = 0; pos < gbk.size();) {
        const int len = platform::gbkCharLength(gbk, pos);
        if (len == 1) {
            out.push_back(gbk[pos]);
            ++pos;
            continue;
        }
        const auto lead = static_cast<unsigned char>(gbk[pos]);
        const auto trail = static_cast<unsigned char>(gbk[pos + 1]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            out.push_back(static_cast<char>(trail - 0x80));
        } else if (lead == 0xA1 && trail == 0xA1) {
            out.push_back(' ');
        } else if (lead == 0xA1 && trail == 0xAB) {
            out.push_back('~');
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            out.push_back('*');
        } else {
            out.append(gbk.substr(pos, 2));
        }
        pos += 2;
    }
    return out;
}

// Where the leading number's digits start in a folded text: after the blanks and
// its one sign.
struct NumberStart {
    std::size_t at = 0;
    bool negative = false;
};

NumberStart numberStart(const std::string& s) {
    const std::size_t n = s.size();
    NumberStart start;
    std::size_t& i = start.at;
    while (i < n && isBlank(s[i])) {
        ++i;
    }
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        start.negative = s[i] == '-';
        ++i;
    }
    return start;
}

}  // namespace

NumberShape leadingNumberShape(const QString& text) {
    const std::string s = foldFullWidth(platform::toGbk(text));
    const NumberStart start = numberStart(s);
    std::size_t i = start.at;
    if (i < s.size() && s[i] == '.') {
        ++i;
    }
    return {i < s.size() && isDigit(s[i]), start.negative};
}

double textToNumber(std::string_view gbk) {
    const std::string s = foldFullWidth(gbk);
    const std::size_t n = s.size();
    const NumberStart start = numberStart(s);
    std::size_t i = start.at;
    const bool negative = start.negative;
    // The number is rebuilt in the one form from_chars takes (no "+", "e" as
    // the exponent mark); it is locale-independent, unlike strtod.
    std::string number;
    std::size_t intDigits = 0;
    while (i < n && isDigit(s[i])) {
        number.push_back(s[i++]);
        ++intDigits;
    }
    std::size_t fracDigits = 0;
    if (i < n && s[i] == '.') {
        number.push_back('.');
        ++i;
        while (i < n && isDigit(s[i])) {
            number.push_back(s[i++]);
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) {
        return 0.0;
    }

    // The exponent belongs to the number only when digits follow its mark.
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        if (j < n && isDigit(s[j])) {
            number.push_back('e');
            if (expNegative) {
                number.push_back('-');
            }
            while (j < n && isDigit(s[j])) {
                number.push_back(s[j]);
                // Saturated: only its rough size matters below.
                if (exponent < 1'000'000'000) {
                    exponent = exponent * 10 + (s[j] - '0');
                }
                ++j;
            }
            if (expNegative) {
                exponent = -exponent;
            }
        }
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the nearest value is then an
        // infinity or zero. The place of the first non-zero digit tells which.
        long long firstNonZero = 0;
        for (char c : number) {
            if (c == 'e') {
                break;
            }
            if (c == '.') {
                continue;
            }
            if (c != '0') {
                break;
            }
            ++firstNonZero;
        }
        const long long magnitude = static_cast<long long>(intDigits) - firstNonZero + exponent;
        value = magnitude > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

double textToNumber(const QString& text) {
    return textToNumber(platform::toGbk(text));
}

double roundToWhole(double x) {
    if (x == 0.0 || std::isnan(x)) {
        return x;
    }
    const double a = std::fabs(x);
    const double y = a + 1e-12;
    const double whole = std::trunc(y);
    // For an infinity the fraction is NaN, the test fails and the value stays.
    const double fraction = y - whole;
    const double m = fraction >= 0.5 ? whole + 1.0 : whole;
    return std::copysign(m, x);
}

QString numberToText(double x) {
    if (std::isnan(x)) {
        return QStringLiteral("-1.#IND");
    }
    if (std::isinf(x)) {
        return x > 0 ? QStringLiteral("1.#INF") : QStringLiteral("-1.#INF");
    }

    // Thirteen significant digits, correctly rounded, as "-d.dddddddddddde+XX".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 12);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    std::size_t p = 0;
    const bool negative = sci[p] == '-';
    if (negative) {
        ++p;
    }
    std::string digits;
    for (; sci[p] != 'e'; ++p) {
        if (sci[p] != '.') {
            digits.push_back(sci[p]);
        }
    }
    ++p;  // 'e'
    const bool expNegative = sci[p] == '-';
    ++p;  // exponent sign
    int exponent = 0;
    for (; p < sci.size(); ++p) {
        exponent = exponent * 10 + (sci[p] - '0');
    }
    if (expNegative) {
        exponent = -exponent;
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    std::string out;
    if (negative) {
        out.push_back('-');
    }
    if (exponent < -4 || exponent >= 13) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        std::string e = std::to_string(std::abs(exponent));
        out.append(e.size() < 3 ? 3 - e.size() : 0, '0');
        out.append(e);
    } else if (exponent >= 0) {
        const auto intLen = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intLen) {
            out.append(digits);
            out.append(intLen - digits.size(), '0');
        } else {
            out.append(digits, 0, intLen);
            out.push_back('.');
            out.append(digits, intLen);
        }
    } else {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace solver
