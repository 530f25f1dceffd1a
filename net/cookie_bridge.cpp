#include "net/cookie_bridge.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "net/cookie_jar.h"
#include "net/input_blocker.h"

namespace net {
namespace {

QString bareDomain(const QNetworkCookie& cookie) {
    const QString d = cookie.domain();
    return d.startsWith(QLatin1Char('.')) ? d.mid(1) : d;
}

// What identifies a cookie handed to the store when it comes back in cookieAdded.
QString pendingKey(const QNetworkCookie& cookie) {
    return QString::fromLatin1(cookie.name()) + QLatin1Char('\n') + bareDomain(cookie).toLower() +
           QLatin1Char('\n') + cookie.path() + QLatin1Char('\n') +
           QString::fromLatin1(cookie.value().toPercentEncoding());
}

// The web store wants host-only cookies (the jar's domain without a leading dot)
// without a domain and with the origin they belong to; a domain would widen them.
QNetworkCookie forStore(const QNetworkCookie& cookie, QUrl* origin) {
    origin->setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
    origin->setHost(bareDomain(cookie));
    origin->setPath(QStringLiteral("/"));
    QNetworkCookie copy = cookie;
    if (!cookie.domain().startsWith(QLatin1Char('.'))) {
        copy.setDomain(QString());
    }
    return copy;
}

bool jarHolds(const SharedCookieJar& jar, const QNetworkCookie& cookie) {
    for (const QNetworkCookie& c : jar.cookies()) {
        if (c.hasSameIdentifier(cookie) && c.value() == cookie.value()) {
            return true;
        }
    }
    return false;
}

// Adds the jar's cookies to the requests that a page shown from a local file makes
// to the portal hosts: to the engine such a page belongs to no site, so its SameSite
// rules keep the session cookie off them. A page shown with the portal's origin
// needs none of this; its requests carry the store's cookies as first-party ones.
class JarCookieInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    JarCookieInterceptor(SharedCookieJar* jar, const QStringList& hosts, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), jar_(jar) {
        for (const QString& h : hosts) {
            // "host:port" -> host; QUrl also handles bracketed IPv6 hosts.
            const QString host = QUrl(QStringLiteral("http://") + h).host();
            if (!host.isEmpty()) {
                hosts_ << host.toLower();
            }
        }
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (!jar_ || !info.firstPartyUrl().isLocalFile() ||
            !hosts_.contains(url.host().toLower())) {
            return;
        }
        QByteArray header;
        for (const QNetworkCookie& c : jar_->cookiesForUrl(url)) {
            if (!header.isEmpty()) {
                header += "; ";
            }
            header += c.toRawForm(QNetworkCookie::NameAndValueOnly);
        }
        if (!header.isEmpty()) {
            info.setHttpHeader("Cookie", header);
        }
    }

private:
    QPointer<SharedCookieJar> jar_;
    QStringList hosts_;
};

}  // namespace

CookieBridge::CookieBridge(QWebEngineCookieStore* store, SharedCookieJar* jar, QObject* parent)
    : QObject(parent), store_(store), jar_(jar) {
    connect(jar, &SharedCookieJar::cookieStored, this, &CookieBridge::copyToStore);
    connect(jar, &SharedCookieJar::cookieRemoved, this, &CookieBridge::removeFromStore);
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieBridge::takeFromStore);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieBridge::dropFromStore);
    for (const QNetworkCookie& c : jar->cookies()) {
        copyToStore(c);
    }
    // Reports what the store already holds through cookieAdded.
    store->loadAllCookies();
}

void CookieBridge::copyToStore(const QNetworkCookie& cookie) {
    if (applyingStore_) {
        return;
    }
    QUrl origin;
    const QNetworkCookie copy = forStore(cookie, &origin);
    pending_.insert(pendingKey(cookie));
    store_->setCookie(copy, origin);
}

void CookieBridge::removeFromStore(const QNetworkCookie& cookie) {
    if (applyingStore_) {
        return;
    }
    pending_.remove(pendingKey(cookie));
    QUrl origin;
    store_->deleteCookie(forStore(cookie, &origin), origin);
}

void CookieBridge::takeFromStore(const QNetworkCookie& cookie) {
    if (pending_.remove(pendingKey(cookie)) && pending_.isEmpty()) {
        emit synced();
    }
    if (!jar_ || jarHolds(*jar_, cookie)) {
        return;
    }
    applyingStore_ = true;
    jar_->insertCookie(cookie);
    applyingStore_ = false;
}

void CookieBridge::dropFromStore(const QNetworkCookie& cookie) {
    // An overwrite reports the old cookie as removed: only a cookie the jar holds
    // with the same value is gone.
    if (!jar_ || !jarHolds(*jar_, cookie)) {
        return;
    }
    applyingStore_ = true;
    jar_->deleteCookie(cookie);
    applyingStore_ = false;
}

bool CookieBridge::waitUntilSynced(int timeoutMs) {
    if (pending_.isEmpty()) {
        return true;
    }
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(this, &CookieBridge::synced, &loop, &QEventLoop::quit);
    execWithoutInput(loop);
    // A cookie the store refused never comes back; do not wait for it again.
    const bool done = pending_.isEmpty();
    pending_.clear();
    return done;
}

CookieBridge* shareCookiesWithView(QWebEngineView* view, SharedCookieJar* jar,
                                   const QStringList& hosts) {
    QWebEnginePage* page = view->page();
    page->setUrlRequestInterceptor(new JarCookieInterceptor(jar, hosts, view));
    return new CookieBridge(page->profile()->cookieStore(), jar, view);
}

}  // namespace net
