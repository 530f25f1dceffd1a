/*
 * Builds the addresses of the two entry requests and edits the pages they return, working on bytes
 * throughout. The first address asks for "enter"; the token cut from its answer takes that place
 * in the second, and the game page then loses its frame name.
 */
#include "portal/entry_page.h"

#include "portal/gbk_search.h"

namespace portal {
namespace {

constexpr std::string_view kEntryOptions = "&code=gbk&enterCode=false";

}  // namespace

std::string entryAddress(std::string_view gamePortalHost, std::string_view next, int serverNumber) {
    std::string url = "http://";
    url += gamePortalHost;
    url += "/go.xhtml?id=108&next=";
    url += next;
    url += "&serverName=";
    url += std::to_string(serverNumber);
    return url;
}

std::string firstEntryUrl(std::string_view gamePortalHost, int serverNumber) {
    return entryAddress(gamePortalHost, "enter", serverNumber) + std::string(kEntryOptions);
}

std::string secondEntryUrl(std::string_view gamePortalHost, std::string_view entryToken,
                           int serverNumber) {
    return entryAddress(gamePortalHost, entryToken, serverNumber) + std::string(kEntryOptions);
}

std::string cutEntryToken(std::string_view firstPage) {
    const std::string_view text = firstPage.substr(0, firstPage.find('\0'));
    // With "next=" missing, p1 is -1: the "&" search then starts at the first byte
    // and the token starts at position 4. This is the rule, not an accident.
    const int p1 = findGbk(text, "next=", 1);
    const int p2 = findGbk(text, "&", p1);
    // For "next=AB&", p1 is 1 and p2 is 8, so 2 bytes are taken from position 6. Without a "&", p2
    // is -1, the length is negative and the token is empty.
    return midBytes(text, p1 + 5, p2 - p1 - 5);
}

std::string removeGameFrame(std::string_view page) {
    static constexpr std::string_view kCut = "game_frame";
    std::string out;
    out.reserve(page.size());
    std::size_t from = 0;
    for (std::size_t hit = page.find(kCut); hit != std::string_view::npos;
         hit = page.find(kCut, from)) {
        out.append(page.substr(from, hit - from));
        // The search goes on behind the cut, so a name formed by joining the two sides stays.
        from = hit + kCut.size();
    }
    out.append(page.substr(from));
    return out;
}

}  // namespace portal
