#pragma once

#include <string>
#include <string_view>

// The two-step entry to the game page, on GBK byte strings.
namespace portal {

// http://<host>/go.xhtml?id=108&next=<next>&serverName=<n>: where both entry
// requests go, and the address the login form names for after the login.
std::string entryAddress(std::string_view gamePortalHost, std::string_view next, int serverNumber);

// http://<host>/go.xhtml?id=108&next=enter&serverName=<n>&code=gbk&enterCode=false
std::string firstEntryUrl(std::string_view gamePortalHost, int serverNumber);

// http://<host>/go.xhtml?id=108&next=<token>&serverName=<n>&code=gbk&enterCode=false,
// the token put in as it is, without escaping.
std::string secondEntryUrl(std::string_view gamePortalHost, std::string_view entryToken,
                           int serverNumber);

// The entry token of the first entry page: the text between the first "next=" and
// the first "&" after it, searched in the page up to its first zero byte. When one
// of them is missing the position rules still apply (see the definition).
std::string cutEntryToken(std::string_view firstPage);

// `page` with every "game_frame" cut out (left to right, no overlap, case-sensitive);
// every other byte, zero bytes included, stays.
std::string removeGameFrame(std::string_view page);

}  // namespace portal
