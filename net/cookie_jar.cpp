#include "net/cookie_jar.h"

#include <optional>

namespace net {
namespace {

std::optional<QNetworkCookie> findSame(const QList<QNetworkCookie>& all,
                                       const QNetworkCookie& cookie) {
    for (const QNetworkCookie& c : all) {
        if (c.hasSameIdentifier(cookie)) {
            return c;
        }
    }
    return std::nullopt;
}

}  // namespace

// The base class implements insert and update through deleteCookie, so the signals
// are worked out once, at the outermost call, from the state before and after.
template <typename Change>
bool SharedCookieJar::reported(const QNetworkCookie& cookie, Change change) {
    if (depth_ > 0) {
        return change();
    }
    const std::optional<QNetworkCookie> before = findSame(allCookies(), cookie);
    ++depth_;
    const bool result = change();
    --depth_;
    const std::optional<QNetworkCookie> after = findSame(allCookies(), cookie);
    if (after && (!before || !(*before == *after))) {
        emit cookieStored(*after);
    } else if (!after && before) {
        emit cookieRemoved(*before);
    }
    return result;
}

bool SharedCookieJar::insertCookie(const QNetworkCookie& cookie) {
    return reported(cookie, [&] { return QNetworkCookieJar::insertCookie(cookie); });
}

bool SharedCookieJar::updateCookie(const QNetworkCookie& cookie) {
    return reported(cookie, [&] { return QNetworkCookieJar::updateCookie(cookie); });
}

bool SharedCookieJar::deleteCookie(const QNetworkCookie& cookie) {
    return reported(cookie, [&] { return QNetworkCookieJar::deleteCookie(cookie); });
}

}  // namespace net
