/*
 * Decodes the digits in one pass, a pair at a time through digitValue(), until the text ends or a
 * byte comes out as zero.
 */
#include "app/hex_text.h"

namespace app {
namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

}  // namespace

std::string decodeHexText(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // "41" gives 4 * 16 + 1 = 65; a lone last "7" gives 7, not 112.
        const int byte = (i + 1 < hex.size()) ? digitValue(hex[i]) * 16 + digitValue(hex[i + 1])
                                              : digitValue(hex[i]);
        if (byte == 0) {
            break;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace app
