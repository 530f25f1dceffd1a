// The shared jar reports each real change once, whichever way the cookie came in.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>

#include "net/cookie_jar.h"

namespace {

// Logs the jar's two signals as text lines in the order they fire, so a test checks a whole
// sequence of changes with one comparison. Cookies enter either through fromServer, which takes
// the network path, or through the jar's insert, update and delete calls. Both routes write to the
// same log.
class SharedJar : public testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&jar, &net::SharedCookieJar::cookieStored,
                         [this](const QNetworkCookie& c) { log << "stored " + c.toRawForm(); });
        QObject::connect(&jar, &net::SharedCookieJar::cookieRemoved,
                         [this](const QNetworkCookie& c) { log << "removed " + c.toRawForm(); });
    }
    // As the network manager does with a response's Set-Cookie lines.
    void fromServer(const QByteArray& setCookie) {
        // The cookies name no domain, so the jar takes game.test from this URL, which is why the
        // logged lines carry it.
        jar.setCookiesFromUrl(QNetworkCookie::parseCookies(setCookie), QUrl("http://game.test/go"));
    }

    net::SharedCookieJar jar;
    QList<QByteArray> log;
};

TEST_F(SharedJar, ReportsNewChangedAndExpiredCookiesOnce) {
    fromServer("SID=one; Path=/");
    fromServer("SID=one; Path=/");  // nothing changes
    fromServer("SID=two; Path=/");
    // An expiry in the past deletes the cookie; the logged line shows the stored value, two, not
    // the empty one sent here.
    fromServer("SID=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT");
    fromServer("OTHER=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT");  // nothing to remove

    EXPECT_EQ(log, QList<QByteArray>({"stored SID=one; domain=game.test; path=/",
                                      "stored SID=two; domain=game.test; path=/",
                                      "removed SID=two; domain=game.test; path=/"}));
    EXPECT_TRUE(jar.cookies().isEmpty());
}

TEST_F(SharedJar, DirectInsertUpdateAndDeleteAreReported) {
    QNetworkCookie c("lobby", "a");
    c.setDomain("game.test");
    c.setPath("/");
    EXPECT_TRUE(jar.insertCookie(c));
    // Name, domain and path identify a cookie, so a new value still addresses the same one.
    c.setValue("b");
    EXPECT_TRUE(jar.updateCookie(c));
    EXPECT_TRUE(jar.deleteCookie(c));
    EXPECT_FALSE(jar.deleteCookie(c));

    EXPECT_EQ(log, QList<QByteArray>({"stored lobby=a; domain=game.test; path=/",
                                      "stored lobby=b; domain=game.test; path=/",
                                      "removed lobby=b; domain=game.test; path=/"}));
}

}  // namespace
