#pragma once

// A byte escaped as "%XX" with upper-case hexadecimal digits, as URLs and form
// bodies carry bytes that may not stand as they are.
namespace net {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends "%XX" for `byte` to `out` (a std::string or a QByteArray).
template <typename Bytes>
void appendPercentEscaped(Bytes& out, unsigned char byte) {
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

}  // namespace net
