#pragma once

#include <string>
#include <string_view>

// Byte-string helpers over GBK text. Positions count bytes from 1; -1 means
// "not found".
namespace portal {

// Position of the first `needle` in `text` at or after position `start` (below 1
// counts as 1). The search steps over double-byte characters as wholes, so a match
// never starts on the second byte of a character. Case-sensitive.
int findGbk(std::string_view text, std::string_view needle, int start);

// The piece of `text` that starts at position `start` and is `length` bytes long:
// empty when the start lies before 1 or past the end, or the length is 0 or less;
// a length reaching past the end stops there.
std::string midBytes(std::string_view text, int start, int length);

// `text` without the half-width (0x20) and full-width (A1 A1) spaces at both ends.
// Tabs, line breaks and inner spaces stay.
std::string trimSpaces(std::string_view text);

}  // namespace portal
