// The game view after a login against the double: the saved page is shown, what it
// references from the portal is requested with the session cookie, and a cookie the
// portal sets on the view's request goes out with the program's next fetch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>

#include "platform/cookie_bridge.h"
#include "platform/cookie_jar.h"
#include "platform/http_client.h"
#include "portal/entry_page.h"
#include "portal/handlers.h"
#include "portal/portal_double.h"
#include "portal/print_bytes.h"
#include "support/recording_ui.h"
#include "support/wait.h"

namespace {

using platform::Control;

using testing_support::waitFor;

// Records like the recording double and also points the real view at the address.
class ViewUi : public testing_support::RecordingUi {
public:
    explicit ViewUi(QWebEngineView* view) : view_(view) {}
    void setAddress(Control c, const QString& address) override {
        RecordingUi::setAddress(c, address);
        view_->load(QUrl::fromLocalFile(address));
    }

private:
    QWebEngineView* view_;
};

bool jarHas(const platform::SharedCookieJar& jar, const QByteArray& nameValue) {
    for (const QNetworkCookie& c : jar.cookies()) {
        if (c.toRawForm(QNetworkCookie::NameAndValueOnly) == nameValue) {
            return true;
        }
    }
    return false;
}

TEST(GameView, ShowsTheSavedPageLoggedInAndSharesCookiesBothWays) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    portal_testing::PortalDouble server;
    platform::HttpClientOptions options;
    options.tls = server.clientTls();
    platform::HttpClient http(options);

    QWebEngineProfile profileObject;  // off the record, like the default; outlives the page
    QWebEngineProfile* profile = &profileObject;
    QWebEngineView view;
    view.setPage(new QWebEnginePage(profile, &view));
    view.resize(640, 480);
    view.show();
    QList<QByteArray> storeCookies;
    QList<QByteArray> storeRemoved;
    QObject::connect(profile->cookieStore(), &QWebEngineCookieStore::cookieAdded,
                     [&](const QNetworkCookie& c) {
                         storeCookies << c.toRawForm(QNetworkCookie::NameAndValueOnly);
                     });
    QObject::connect(profile->cookieStore(), &QWebEngineCookieStore::cookieRemoved,
                     [&](const QNetworkCookie& c) {
                         storeRemoved << c.toRawForm(QNetworkCookie::NameAndValueOnly);
                     });
    platform::CookieBridge* bridge =
        platform::shareCookiesWithView(&view, http.cookieJar(), {server.portalHost()});

    ViewUi ui(&view);
    ui.texts[Control::UserNameBox] = QStringLiteral("u");
    ui.texts[Control::PasswordBox] = QStringLiteral("p");
    portal::PortalState state;
    bool synced = false;
    portal::PortalServices services{http, QDir(tmp.path()).filePath("morvath-aid"),
                                    server.accountHost(), server.portalHost(),
                                    [&] { synced = bridge->waitUntilSynced(5000); }};
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });

    portal::startLogin(ui, state, services);

    ASSERT_TRUE(state.loggedIn);
    EXPECT_TRUE(synced);
    EXPECT_TRUE(storeCookies.contains(server.sessionCookie));
    ASSERT_TRUE(waitFor([&] { return loaded; }, 30000));
    EXPECT_EQ(view.url(), QUrl::fromLocalFile(portal::gamePagePath(services)));

    // The saved page's frame and picture come from the portal, carrying the login.
    ASSERT_TRUE(waitFor(
        [&] {
            return !server.portalRequestsTo("/game/frame.html").isEmpty() &&
                   !server.portalRequestsTo("/game/logo.png").isEmpty();
        },
        30000));
    for (const QByteArray path : {"/game/frame.html", "/game/logo.png"}) {
        const auto requests = server.portalRequestsTo(path);
        for (const auto& r : requests) {
            EXPECT_TRUE(r.cookies().contains(server.sessionCookie))
                << path.toStdString() << " Cookie: " << r.header("Cookie").toStdString();
        }
    }

    // A cookie the portal sets on the view's own request reaches the program's jar...
    view.load(QUrl("http://" + server.portalHost() + "/game/lobby"));
    ASSERT_TRUE(waitFor([&] { return jarHas(*http.cookieJar(), server.lobbyCookie); }, 30000));
    const auto lobby = server.portalRequestsTo("/game/lobby");
    ASSERT_FALSE(lobby.isEmpty());
    EXPECT_TRUE(lobby[0].cookies().contains(server.sessionCookie));

    // ...and goes out with the next fetch, next to the login's cookie.
    server.portalRequests.clear();
    http.fetchPage(QByteArray::fromStdString(
        portal::firstEntryUrl(server.portalHost().toStdString(), state.serverNumber)));
    ASSERT_EQ(server.portalRequests.size(), 1);
    EXPECT_TRUE(server.portalRequests[0].cookies().contains(server.lobbyCookie));
    EXPECT_TRUE(server.portalRequests[0].cookies().contains(server.sessionCookie));

    // The portal expiring it on a fetch removes it from the view's store too.
    http.fetchPage("http://" + server.portalHost().toLatin1() + "/game/forget");
    EXPECT_FALSE(jarHas(*http.cookieJar(), server.lobbyCookie));
    EXPECT_TRUE(waitFor([&] { return storeRemoved.contains(server.lobbyCookie); }, 30000));
}

}  // namespace
