// GBK byte strings: the search that never starts on a second byte, the cut, the
// trim of spaces, and the conversion to and from the toolkit's strings.
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "portal/gbk_search.h"
#include "support/fuzz_support.h"

namespace {

// Where the characters of a GBK text start, walking from its first byte: a lead
// byte 0x81..0xFE takes the byte after it along.
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const auto b = static_cast<unsigned char>(text[i]);
        i += (b >= 0x81 && b != 0xFF && i + 1 < text.size()) ? 2 : 1;
    }
    return starts;
}

void checkFind(std::string_view text, std::string_view needle, int start) {
    const int found = portal::findGbk(text, needle, start);
    const std::size_t first = start < 1 ? 0 : std::size_t(start) - 1;
    int expected = -1;
    for (const std::size_t s : characterStarts(text)) {
        if (s >= first && text.substr(s, needle.size()) == needle) {
            expected = int(s) + 1;
            break;
        }
    }
    FUZZ_CHECK(found == expected);
}

bool isSpace(std::string_view ch) {
    return ch == " " || ch == "\xA1\xA1";
}

void checkTrim(std::string_view text) {
    const std::string trimmed = portal::trimSpaces(text);
    // From the first character that is not a space to the end of the last one.
    const std::vector<std::size_t> starts = characterStarts(text);
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t next = k + 1 < starts.size() ? starts[k + 1] : text.size();
        if (!isSpace(text.substr(starts[k], next - starts[k]))) {
            begin = std::min(begin, starts[k]);
            end = next;
        }
    }
    FUZZ_CHECK(trimmed == (begin < end ? text.substr(begin, end - begin) : std::string_view()));
    FUZZ_CHECK(portal::trimSpaces(trimmed) == trimmed);
}

void checkMid(std::string_view text, int start, int length) {
    const std::string mid = portal::midBytes(text, start, length);
    if (start < 1 || std::size_t(start) > text.size() || length <= 0) {
        FUZZ_CHECK(mid.empty());
        return;
    }
    FUZZ_CHECK(mid == text.substr(std::size_t(start) - 1, std::size_t(length)));
}

// Text read from GBK converts back to the same text, also where a byte that is
// no GBK became "?".
void checkConversion(std::string_view gbk) {
    const QString text = platform::fromGbk(gbk);
    FUZZ_CHECK(platform::fromGbk(platform::toGbk(text)) == text);
    // Any UTF-16, lone surrogates included, converts without failing.
    std::u16string units(gbk.size() / 2, u'\0');
    std::memcpy(units.data(), gbk.data(), units.size() * 2);
    const QString utf16 = QString::fromUtf16(units.data(), qsizetype(units.size()));
    const std::string back = platform::toGbk(utf16);
    FUZZ_CHECK(back.size() <= std::size_t(utf16.size()) * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Input in(data, size);
    const std::string needle = in.piece(16);
    const int start = in.value<std::int8_t>();
    const int length = in.value<std::int8_t>();
    const std::string text = in.rest();
    checkFind(text, needle, start);
    checkTrim(text);
    checkMid(text, start, length);
    checkConversion(text);
    return 0;
}
