#pragma once

namespace net {

// Why a request gave no whole answer, so that the user can be told what to do.
enum class RequestFailure {
    None,         // a whole answer came
    Unreachable,  // no connection: no such host, nothing listening, no route
    Untrusted,    // TLS: the server's certificate is not trusted (or the handshake failed)
    NoAnswer,     // no answer, or no progress, within the time limit
    BadAnswer,    // an answer that broke off or was refused (too large, encoded, too
                  // many redirects, a redirect that is not followed)
    Cancelled,    // the program is closing
};

}  // namespace net
