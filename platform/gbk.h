#pragma once

#include <QString>

#include <string>
#include <string_view>

// The program's texts are GBK byte strings wherever bytes count (positions, searches,
// per-byte rules). These convert between them and the toolkit's strings with glibc's
// iconv, never with a table of our own.
namespace platform {

std::string toGbk(const QString& text);
QString fromGbk(std::string_view gbk);

// Length in bytes of the GBK character that starts at `lead`: 2 for a lead byte
// (0x81..0xFE) that has a byte after it, else 1.
inline int gbkCharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    return (lead >= 0x81 && lead <= 0xFE && pos + 1 < text.size()) ? 2 : 1;
}

}  // namespace platform
