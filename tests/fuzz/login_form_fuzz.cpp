// The percent encoding of the credentials and the login form built from them.
#include <string>
#include <vector>

#include "portal/gbk_search.h"
#include "portal/login_form.h"
#include "support/fuzz_support.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;  // lower case is not what the encoder writes
}

// Reads "%XX" triples back into bytes; anything else is a failed check.
std::string percentDecode(std::string_view encoded) {
    FUZZ_CHECK(encoded.size() % 3 == 0);
    std::string bytes;
    for (std::size_t i = 0; i < encoded.size(); i += 3) {
        FUZZ_CHECK(encoded[i] == '%');
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        bytes += char(high * 16 + low);
    }
    return bytes;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) {
            return parts;
        }
        from = at + 1;
    }
}

// The form as the account service reads it: eight fields split at "&", the
// credentials decoding back to what was typed, without spaces at its ends.
void checkForm(int serverNumber, const std::string& name, const std::string& password) {
    const std::string trimmedName = portal::trimSpaces(name);
    const std::string trimmedPassword = portal::trimSpaces(password);
    const std::string body = portal::loginFormBody("game.example.com", serverNumber,
                                                   portal::percentEncodeText(trimmedName),
                                                   portal::percentEncodeText(trimmedPassword));
    const std::vector<std::string_view> fields = split(body, '&');
    FUZZ_CHECK(fields.size() == 8);
    FUZZ_CHECK(fields[0] == "tpl=mn");
    FUZZ_CHECK(fields[1] == "u=http://game.example.com/go.xhtml?id=108");
    FUZZ_CHECK(fields[2] == "next=enter");
    FUZZ_CHECK(fields[3] == "serverName=" + std::to_string(serverNumber));
    FUZZ_CHECK(fields[4].substr(0, 9) == "username=");
    FUZZ_CHECK(percentDecode(fields[4].substr(9)) == trimmedName);
    FUZZ_CHECK(fields[5].substr(0, 9) == "password=");
    FUZZ_CHECK(percentDecode(fields[5].substr(9)) == trimmedPassword);
    FUZZ_CHECK(fields[6] == "mem_pass=on");
    FUZZ_CHECK(fields[7] == "Submit=\xB5\xC7\xC2\xBC");
}

// The marker is found wherever it is put, and only where it is.
void checkMarker(std::string_view before, std::string_view after) {
    const std::string page =
        std::string(before) + std::string(portal::kLoginMarker) + std::string(after);
    FUZZ_CHECK(portal::containsLoginMarker(page));
    const std::string plain = std::string(before) + std::string(after);
    FUZZ_CHECK(portal::containsLoginMarker(plain) ==
               (plain.find(portal::kLoginMarker) != std::string::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(percentDecode(portal::percentEncodeText(all)) == all);

    fuzz_support::Input in(data, size);
    const int serverNumber = in.value<std::int16_t>();
    const std::string name = in.piece(64);
    const std::string password = in.rest();
    checkForm(serverNumber, name, password);
    checkMarker(name, password);
    return 0;
}
