/*
 * Builds the login request's address and form body and recognises the success page; credentials
 * must pass through percentEncodeText before loginFormBody, which appends them as given.
 */
#include "portal/login_form.h"

#include "net/percent_escape.h"
#include "portal/entry_page.h"

namespace portal {

std::string percentEncodeText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Where char is signed, GBK bytes from 0x80 up are negative; the cast turns 0xB5 into 181,
        // not -75.
        net::appendPercentEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string loginUrl(std::string_view accountServiceHost) {
    return "https://" + std::string(accountServiceHost) + "/?login";
}

std::string loginFormBody(std::string_view gamePortalHost, int serverNumber,
                          std::string_view encodedName, std::string_view encodedPassword) {
    std::string body = "tpl=mn&u=";
    body += entryAddress(gamePortalHost, "enter", serverNumber);
    body += "&username=";
    body += encodedName;
    body += "&password=";
    body += encodedPassword;
    // The Submit value goes out as four raw GBK bytes, not percent-encoded.
    body += "&mem_pass=on&Submit=\xB5\xC7\xC2\xBC";  // 登录
    return body;
}

bool containsLoginMarker(std::string_view body) {
    return body.find(kLoginMarker) != std::string_view::npos;
}

}  // namespace portal
