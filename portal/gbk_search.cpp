#include "portal/gbk_search.h"

#include "platform/gbk.h"

namespace portal {

int findGbk(std::string_view text, std::string_view needle, int start) {
    const std::size_t first = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    // Character boundaries are only known when walking from the first byte.
    for (std::size_t pos = 0; pos < text.size(); pos += platform::gbkCharLength(text, pos)) {
        if (pos >= first && text.substr(pos, needle.size()) == needle) {
            return static_cast<int>(pos) + 1;
        }
    }
    return -1;
}

std::string midBytes(std::string_view text, int start, int length) {
    if (start < 1 || static_cast<std::size_t>(start) > text.size() || length <= 0) {
        return {};
    }
    return std::string(
        text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(length)));
}

std::string trimSpaces(std::string_view text) {
    // Walk whole characters so that an A1 byte that ends a double-byte character
    // is never taken for half of a full-width space.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const int len = platform::gbkCharLength(text, pos);
        const std::string_view ch = text.substr(pos, len);
        if (ch != " " && ch != "\xA1\xA1") {
            if (begin == text.size()) {
                begin = pos;
            }
            end = pos + len;
        }
        pos += len;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

}  // namespace portal
