#pragma once

#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QWebEngineCookieStore;
class QWebEngineView;

namespace net {

class SharedCookieJar;

// Keeps the program's cookie jar and the web store of the game view's profile in
// step, both ways: the login's cookies reach the game page, and cookies the page's
// own requests receive reach the program's later requests.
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

// Sets the game view up for the portal: the jar and the profile's cookie store are
// kept in step, and when the game page is shown from its saved file (too large to
// show with the portal's origin) its requests to `hosts` ("host" or "host:port";
// ports do not matter to cookies) carry the jar's cookies. Call once the view has
// its final page. The bridge belongs to
// the view; the jar must outlive the view or be destroyed first (both are safe).
CookieBridge* shareCookiesWithView(QWebEngineView* view, SharedCookieJar* jar,
                                   const QStringList& hosts);

}  // namespace net
