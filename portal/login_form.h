#pragma once

#include <string>
#include <string_view>

// The login request and the test of its answer, on GBK byte strings.
namespace portal {

// "<html><head><title>用户登录      </title>" in GBK (six spaces, 41 bytes): the
// title of the page the account service answers a successful login with.
inline constexpr std::string_view kLoginMarker =
    "<html><head><title>\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC      </title>";

// "%XX" for every byte, upper-case hex digits; letters and digits are encoded too.
std::string percentEncodeText(std::string_view bytes);

// https://<host>/?login
std::string loginUrl(std::string_view accountServiceHost);

// The form, piece after piece: tpl, the unescaped portal entry address as "u"
// (the service splits it into u, next and serverName), the encoded user name and
// password, and the fixed tail. Both credentials arrive already percent-encoded.
std::string loginFormBody(std::string_view gamePortalHost, int serverNumber,
                          std::string_view encodedName, std::string_view encodedPassword);

// True when `body` holds kLoginMarker anywhere, byte for byte.
bool containsLoginMarker(std::string_view body);

}  // namespace portal
