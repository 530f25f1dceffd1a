#pragma once

#include <string>
#include <string_view>

namespace app {

// Turns a text stored as hexadecimal digits back into GBK bytes: two digits a
// byte, high digit first, either case; a single digit left at the end is a byte of
// its own value; the bytes end at the first zero byte. A character that is not a
// hex digit counts as 0.
std::string decodeHexText(std::string_view hex);

}  // namespace app
