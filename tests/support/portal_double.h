#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

#include <memory>
#include <optional>
#include <vector>

namespace portal_testing {

// One request as the double received it.
struct Received {
    QByteArray requestLine;  // raw, e.g. "GET /go.xhtml?id=108&... HTTP/1.1"
    QByteArray path;         // path of the parsed URL
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Value of the first header named `name` (any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The "name=value" pairs of the Cookie header.
    QList<QByteArray> cookies() const;
};

// The account service (HTTPS) and the game portal (plain HTTP) on loopback, in this
// thread: a client that blocks in a local event loop is served meanwhile.
//
// Account service, "/": records the request and answers `loginAnswer` with the
// session cookie, unless told to misbehave.
// Portal, "/go.xhtml": with the session cookie, next=enter gives `firstPage`
// (token inside), next=<token> gives `gamePage`; otherwise a page without either.
// "/game/<name>": a small page or picture (what the game page references);
// "/game/lobby" also sets the cookie `lobbyCookie`, "/game/forget" expires it,
// "/game/download" is an attachment; a path in `pages` answers its bytes.
// Account service, "/echo": a page whose script beacons to the portal's "/beacon/echo"
// and sets its title to "echo ran", for a page that must never run there.
class PortalDouble {
public:
    // A hostile answer in place of the login answer or the game page.
    enum class Hostile {
        None,
        Drip,        // the page, one byte every `dripIntervalMs`
        Oversized,   // a body of 33 MiB, just over the client's cap, sent without a length
        HugeLength,  // announces 1 GiB, sends a few bytes and stalls
        GzipBomb,    // 64 MiB of zeros, gzip-compressed to about 64 KiB
        BadGzip,     // the page gzip-compressed, with a wrong checksum at the end
    };

    enum class LoginMode {
        Answer,    // 200 with loginAnswer and the session cookie
        Redirect,  // 302 to /welcome with the session cookie; /welcome gives loginAnswer
        Hang,      // reads the request, never answers
    };

    PortalDouble();
    ~PortalDouble();

    QString accountHost() const;  // "127.0.0.1:<port>"
    QString portalHost() const;   // "127.0.0.1:<port>"
    // The same service with a certificate from an authority no one trusts.
    QString untrustedAccountHost() const;
    // A port that was just closed: connections are refused.
    static QString refusedHost();
    // TLS settings that trust the double's certificate authority, as tests pass them.
    QSslConfiguration clientTls() const;

    // Behaviour; change freely between requests.
    LoginMode loginMode = LoginMode::Answer;
    QByteArray loginRedirectTo = "/welcome";  // where LoginMode::Redirect sends the login
    QByteArray loginAnswer;                   // default: a page with the login marker (GBK)
    QHttpServerResponder::StatusCode loginStatus = QHttpServerResponder::StatusCode::Ok;
    QByteArray sessionCookie;  // "name=value" set by the login answer
    QByteArray token;          // what the first page carries after "next="
    QByteArray firstPage;      // default: built around `token`
    QByteArray gamePage;       // default: references /game/frame.html and /game/logo.png
    QByteArray lobbyCookie;    // "name=value" set by /game/lobby
    // When > 0, the game page sends this many bytes of a longer body and then stalls.
    int stallGamePageAfter = 0;
    Hostile loginHostile = Hostile::None;
    Hostile gamePageHostile = Hostile::None;
    int dripIntervalMs = 100;
    // Portal pages by path, e.g. "/game/hostile.html" (text/html).
    QMap<QByteArray, QByteArray> pages;
    // When set, the entry page or the game page is a 302 to this address instead.
    QByteArray firstPageRedirect;
    QByteArray gamePageRedirect;
    // The game page's Content-Type; unset: none is sent.
    std::optional<QByteArray> gamePageContentType = QByteArray("text/html; charset=gbk");
    // Further headers of the game page (not of a hostile one).
    QList<QPair<QByteArray, QByteArray>> gamePageHeaders;

    // Redirects answered by the entry pages, and "/echo" pages served.
    int redirectsServed = 0;
    int echoesServed = 0;

    // Dripping answers whose client hung up before the last byte.
    int dripsCutOff = 0;

    // Everything received, in order.
    QList<Received> accountRequests;
    QList<Received> portalRequests;
    // Portal requests whose path starts with `prefix`.
    QList<Received> portalRequestsTo(const QByteArray& prefix) const;

private:
    class Server;
    void answerHostile(QTcpSocket* socket, Hostile kind, const QByteArray& page);
    std::unique_ptr<Server> account_;
    std::unique_ptr<Server> untrusted_;
    std::unique_ptr<Server> portal_;
    quint16 accountPort_ = 0;
    quint16 untrustedPort_ = 0;
    quint16 portalPort_ = 0;
};

}  // namespace portal_testing
