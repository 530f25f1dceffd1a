// The entry token cut from the first entry page, and the removal of "game_frame"
// from the game page.
#include <string>

#include "portal/entry_page.h"
#include "portal/gbk_search.h"
#include "support/fuzz_support.h"

namespace {

constexpr std::string_view kCut = "game_frame";

// The token is a piece of the page before its first zero byte; when the page has
// "next=", the piece starts right after it.
void checkToken(std::string_view page) {
    const std::string token = portal::cutEntryToken(page);
    const std::string_view text = page.substr(0, page.find('\0'));
    FUZZ_CHECK(token.size() <= text.size());
    FUZZ_CHECK(text.find(token) != std::string_view::npos);
    const int next = portal::findGbk(text, "next=", 1);
    if (next > 0) {
        FUZZ_CHECK(text.substr(std::size_t(next) + 4, token.size()) == token);
    }
}

// Any page: whole cuts of ten bytes go, and a page without the word stays as it is.
void checkRemovalOnAnyPage(std::string_view page) {
    const std::string out = portal::removeGameFrame(page);
    FUZZ_CHECK(out.size() <= page.size());
    FUZZ_CHECK((page.size() - out.size()) % kCut.size() == 0);
    if (page.find(kCut) == std::string_view::npos) {
        FUZZ_CHECK(out == page);
    }
}

// Pieces without a "g" joined by "game_frame": the word occurs exactly where it
// was put, so removing it gives the pieces back, zero bytes and all.
void checkRemovalOfPlacedWords(std::string_view bytes) {
    std::string page;
    std::string pieces;
    for (const char c : bytes) {
        if (c == '|') {
            page += kCut;
        } else if (c != 'g') {
            page += c;
            pieces += c;
        }
    }
    FUZZ_CHECK(portal::removeGameFrame(page) == pieces);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    checkToken(page);
    checkRemovalOnAnyPage(page);
    checkRemovalOfPlacedWords(page);
    return 0;
}
