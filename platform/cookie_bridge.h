#pragma once

#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QWebEngineCookieStore;
class QWebEngineView;

namespace platform {

class SharedCookieJar;

// Keeps the program's cookie jar and the web store of the game view's profile in
// step, both ways, and makes the view's requests to the given hosts carry the jar's
// cookies. The latter is what keeps the game logged in: the game page is a local
// file, so to the engine every request it makes to the portal is cross-site, and the
// engine's own SameSite rules keep the session cookie off such requests.
class CookieBridge : public QObject {
    Q_OBJECT
public:
    // Use shareCookiesWithView.
    CookieBridge(QWebEngineCookieStore* store, SharedCookieJar* jar, QObject* parent);

    // Waits until the web store has taken every cookie handed to it (its setCookie
    // is asynchronous), at most `timeoutMs`, with user input dropped meanwhile.
    // True when nothing was left pending; what was is given up. Call before the view
    // navigates.
    bool waitUntilSynced(int timeoutMs);

signals:
    void synced();

private:
    void copyToStore(const QNetworkCookie& cookie);
    void removeFromStore(const QNetworkCookie& cookie);
    void takeFromStore(const QNetworkCookie& cookie);
    void dropFromStore(const QNetworkCookie& cookie);

    QWebEngineCookieStore* store_;
    QPointer<SharedCookieJar> jar_;
    QSet<QString> pending_;
    bool applyingStore_ = false;
};

// Sets the game view up for the portal: its page's requests to `hosts` ("host" or
// "host:port"; ports do not matter to cookies) carry the jar's cookies, the jar and
// the profile's cookie store are kept in step, and the local game page may load
// from the network. Call once the view has its final page. The bridge belongs to
// the view; the jar must outlive the view or be destroyed first (both are safe).
CookieBridge* shareCookiesWithView(QWebEngineView* view, SharedCookieJar* jar,
                                   const QStringList& hosts);

}  // namespace platform
