// The hex caption text: any text decodes; bytes written as hex digits decode back.
#include <string>

#include "app/hex_text.h"
#include "support/fuzz_support.h"

namespace {

std::string toHex(std::string_view bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Input in(data, size);
    const std::uint8_t mode = in.byte();
    const std::string rest = in.rest();

    // Any text: one byte per two digits at most, and never a zero byte.
    const std::string decoded = app::decodeHexText(rest);
    FUZZ_CHECK(decoded.size() <= (rest.size() + 1) / 2);
    FUZZ_CHECK(decoded.find('\0') == std::string::npos);

    // Bytes written as digits come back up to their first zero byte; a single
    // digit left at the end is one more byte of its own value.
    const std::string expected = rest.substr(0, rest.find('\0'));
    std::string hex = toHex(rest, mode & 1);
    const int lastDigit = mode >> 4;
    if (mode & 2) {
        hex += "0123456789abcdef"[lastDigit];
    }
    const std::string back = app::decodeHexText(hex);
    if (expected.size() == rest.size() && (mode & 2) && lastDigit != 0) {
        FUZZ_CHECK(back == expected + char(lastDigit));
    } else {
        FUZZ_CHECK(back == expected);
    }
    return 0;
}
