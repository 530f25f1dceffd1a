#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace net {

// The one cookie store of the program's own requests. It tells every change, so
// that the web view's store can be kept in step with it.
class SharedCookieJar : public QNetworkCookieJar {
    Q_OBJECT
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    bool insertCookie(const QNetworkCookie& cookie) override;
    bool updateCookie(const QNetworkCookie& cookie) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;

    QList<QNetworkCookie> cookies() const { return allCookies(); }

signals:
    // A cookie was added or its value or attributes changed.
    void cookieStored(const QNetworkCookie& cookie);
    // A cookie was removed (also by an expired Set-Cookie).
    void cookieRemoved(const QNetworkCookie& cookie);

private:
    template <typename Change>
    bool reported(const QNetworkCookie& cookie, Change change);

    int depth_ = 0;
};

}  // namespace net
