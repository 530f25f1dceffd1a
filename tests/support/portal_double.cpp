#include "support/portal_double.h"

#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

#include <functional>
#include <memory>

#include "support/raw_http_server.h"
#include "support/test_certificates.h"

namespace portal_testing {

// Names match in any case and the first match wins. An absent header and an empty one both give an
// empty value.
QByteArray Received::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return {};
}

// Entries stay whole as name=value, so "a=1; b=2;" gives "a=1" and "b=2"; the empty part after the
// last semicolon is dropped.
QList<QByteArray> Received::cookies() const {
    QList<QByteArray> out;
    for (const QByteArray& part : header("Cookie").split(';')) {
        if (!part.trimmed().isEmpty()) {
            out << part.trimmed();
        }
    }
    return out;
}

// The double's servers: each request with its connection, answered by hand.
class PortalDouble::Server : public testing_support::RawHttpServer {
public:
    using RawHttpServer::RawHttpServer;
};

namespace {

// 用户登录 in GBK, written out here rather than taken from the code under test.
const QByteArray kMarkerPage =
    "<html><head><title>\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC      </title></head>"
    "<body>\xBB\xB6\xD3\xAD</body></html>";

Received record(const testing_support::RawRequest& request) {
    Received r;
    r.requestLine = request.requestLine;
    r.path = request.path;
    r.headers = request.headers;
    r.body = request.body;
    return r;
}

void answer(QTcpSocket* socket, const QByteArray& body,
            const QList<QPair<QByteArray, QByteArray>>& headers = {},
            QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok) {
    QList<QPair<QByteArray, QByteArray>> all{{"Content-Type", "text/html; charset=gbk"}};
    all += headers;
    testing_support::RawHttpServer::answer(socket, int(status), all, body);
}

// Writes the whole answer as given, so that any header may be missing or odd.
void answerRaw(QTcpSocket* socket, const QByteArray& statusLine,
               const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body) {
    QByteArray head = "HTTP/1.1 " + statusLine + "\r\n";
    for (const auto& h : headers) {
        head += h.first + ": " + h.second + "\r\n";
    }
    // One answer per connection: the server never parses another request on it.
    head += "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}

// `chunk` repeated `times` times, gzip-compressed.
QByteArray gzip(const QByteArray& chunk, int times) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    char buffer[1 << 16];
    for (int i = 0; i < times; ++i) {
        // Only the last round finishes the stream, so `times` must be at least 1; with 0 the
        // result is empty. Feeding the same chunk again avoids holding the whole uncompressed body
        // in memory.
        const bool last = i == times - 1;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        z.avail_in = static_cast<uInt>(chunk.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // A completely filled buffer may mean that more output is pending, so the loop goes on
            // until deflate leaves room in it.
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// The value of "next" in the raw request line's query, as sent.
QByteArray nextParameter(const QByteArray& requestLine) {
    // Works on the raw line, so escapes stay as the client wrote them. In "GET
    // /go.xhtml?id=108&next=enter HTTP/1.1" no "&" follows the value, so it ends at the space
    // before the version.
    const int at = requestLine.indexOf("next=");
    if (at < 0) {
        return {};
    }
    const int from = at + 5;
    int to = requestLine.indexOf('&', from);
    if (to < 0) {
        to = requestLine.indexOf(' ', from);
    }
    return requestLine.mid(from, to - from);
}

}  // namespace

// Answers by hand on the connection, so that a body can drip, or lie about its
// encoding.
void PortalDouble::answerHostile(QTcpSocket* socket, Hostile kind, const QByteArray& page) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    QByteArray body;
    switch (kind) {
        case Hostile::None:
        case Hostile::Drip:
            body = page;
            break;
        case Hostile::Oversized:
            // No length: the body ends when the connection does.
            socket->write(head + "Connection: close\r\n\r\n");
            socket->write(QByteArray(33 << 20, 'x'));
            socket->disconnectFromHost();
            return;
        case Hostile::HugeLength:
            socket->write(head + "Content-Length: 1073741824\r\n\r\n<html>partial");
            return;
        case Hostile::GzipBomb:
            head += "Content-Encoding: gzip\r\n";
            body = gzip(QByteArray(1 << 20, '\0'), 64);
            break;
        case Hostile::BadGzip:
            // The page decompresses whole; only the check at the end fails.
            head += "Content-Encoding: gzip\r\n";
            body = gzip(page + "<!--" + QByteArray(1 << 20, 'x') + "-->", 1);
            body[body.size() - 8] = static_cast<char>(body[body.size() - 8] ^ 0x55);
            break;
    }
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    socket->write(head);
    if (kind != Hostile::Drip) {
        socket->write(body);
        return;
    }
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
        socket->write(body.mid((*sent)++, 1));
        if (*sent == body.size()) {
            timer->stop();
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, timer, [this, timer, body, sent] {
        if (*sent < body.size()) {
            ++dripsCutOff;
        }
        timer->stop();
    });
    timer->start(dripIntervalMs);
}

PortalDouble::PortalDouble()
    : sessionCookie("SID=s3ss10n-7f3a"), token("Tk9zQ8xLm2"), lobbyCookie("lobby=seen-in-view") {
    loginAnswer = kMarkerPage;

    auto accountHandler = [this](const testing_support::RawRequest& request, QTcpSocket* socket) {
        accountRequests << record(request);
        const QByteArray setCookie = sessionCookie + "; Path=/; HttpOnly";
        if (request.path == "/welcome") {
            answer(socket, loginAnswer);
            return;
        }
        if (request.path == "/echo") {
            ++echoesServed;
            answer(socket,
                   "<html><head><title>echo</title></head><body><script>"
                   "document.title = 'echo ran';"
                   "new Image().src = 'http://" +
                       portalHost().toLatin1() +
                       "/beacon/echo?cookie=' + encodeURIComponent(document.cookie);"
                       "</script></body></html>");
            return;
        }
        if (loginHostile != Hostile::None) {
            answerHostile(socket, loginHostile, loginAnswer);
            return;
        }
        switch (loginMode) {
            case LoginMode::Answer:
                answer(socket, loginAnswer, {{"Set-Cookie", setCookie}}, loginStatus);
                break;
            case LoginMode::Redirect:
                answer(socket, "moved", {{"Set-Cookie", setCookie}, {"Location", loginRedirectTo}},
                       QHttpServerResponder::StatusCode::Found);
                break;
            case LoginMode::Hang:
                break;  // the connection stays open, unanswered, until the end
        }
    };

    const ServerCredentials& trusted = trustedServer();
    account_ = std::make_unique<Server>(Server::Tls{trusted.certificate, trusted.key});
    account_->handler = accountHandler;
    accountPort_ = account_->listen();

    const ServerCredentials& untrusted = untrustedServer();
    untrusted_ = std::make_unique<Server>(Server::Tls{untrusted.certificate, untrusted.key});
    untrusted_->handler = accountHandler;
    untrustedPort_ = untrusted_->listen();

    portal_ = std::make_unique<Server>();
    portalPort_ = portal_->listen();
    portal_->handler = [this](const testing_support::RawRequest& request, QTcpSocket* socket) {
        const Received r = record(request);
        portalRequests << r;
        const bool session = r.cookies().contains(sessionCookie);
        const QByteArray base = "http://" + portalHost().toLatin1();
        if (r.path == "/go.xhtml") {
            const QByteArray next = nextParameter(r.requestLine);
            if (next == "enter" && session && !firstPageRedirect.isEmpty()) {
                ++redirectsServed;
                answerRaw(socket, "302 Found", {{"Location", firstPageRedirect}}, "moved");
            } else if (next == "enter" && session) {
                const QByteArray page =
                    !firstPage.isEmpty()
                        ? firstPage
                        : "<html><body><script>location.href='go.xhtml?id=108&next=" + token +
                              "&serverName=30&code=gbk&enterCode=false';</script></body></html>";
                answer(socket, page);
            } else if (next == token && !token.isEmpty() && session) {
                const QByteArray page =
                    !gamePage.isEmpty()
                        ? gamePage
                        : "<html><body><iframe name=\"game_frame\" id=\"game_frame\" src=\"" +
                              base + "/game/frame.html\"></iframe><img src=\"" + base +
                              "/game/logo.png\"></body></html>";
                QList<QPair<QByteArray, QByteArray>> headers = gamePageHeaders;
                if (gamePageContentType) {
                    headers.prepend({"Content-Type", *gamePageContentType});
                }
                if (!gamePageRedirect.isEmpty()) {
                    ++redirectsServed;
                    answerRaw(socket, "302 Found", {{"Location", gamePageRedirect}}, "moved");
                } else if (gamePageHostile != Hostile::None) {
                    answerHostile(socket, gamePageHostile, page);
                } else if (stallGamePageAfter > 0) {
                    // The connection stays open with the rest unsent.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(page.size()) + "\r\n\r\n" +
                                  page.left(stallGamePageAfter));
                } else {
                    answerRaw(socket, "200 OK", headers, page);
                }
            } else {
                answer(socket, "<html><body>entry refused</body></html>");
            }
        } else if (r.path == "/game/forget") {
            const QByteArray name = lobbyCookie.left(lobbyCookie.indexOf('='));
            answer(socket, "<html><body>forgotten</body></html>",
                   {{"Set-Cookie", name + "=; Path=/; Max-Age=0"}});
        } else if (pages.contains(r.path)) {
            answer(socket, pages.value(r.path));
        } else if (r.path == "/game/download") {
            answer(socket, "saved to disk?",
                   {{"Content-Disposition", "attachment; filename=\"game.exe\""}});
        } else if (r.path == "/game/lobby") {
            answer(socket, "<html><body>lobby</body></html>",
                   {{"Set-Cookie", lobbyCookie + "; Path=/"}});
        } else {
            answer(socket, "<html><body>" + r.path + "</body></html>");
        }
    };
}

// Defined here, where Server is a complete type, as the unique_ptr members need it to delete their
// servers.
PortalDouble::~PortalDouble() = default;

QString PortalDouble::accountHost() const {
    return QStringLiteral("127.0.0.1:%1").arg(accountPort_);
}

QString PortalDouble::portalHost() const {
    return QStringLiteral("127.0.0.1:%1").arg(portalPort_);
}

QString PortalDouble::untrustedAccountHost() const {
    return QStringLiteral("127.0.0.1:%1").arg(untrustedPort_);
}

QString PortalDouble::refusedHost() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close(), since a server that no longer listens reports port 0. With the listener
    // gone, a connection to this port is refused.
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QSslConfiguration PortalDouble::clientTls() const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Adds the test authority to the default ones in a copy, so the process-wide TLS settings stay
    // unchanged.
    tls.addCaCertificates(trustedServer().authority);
    return tls;
}

// Keeps the order of arrival. The prefix is compared with the path alone, so "/game/" finds
// "/game/frame.html" but nothing can be matched by query.
QList<Received> PortalDouble::portalRequestsTo(const QByteArray& prefix) const {
    QList<Received> out;
    for (const Received& r : portalRequests) {
        if (r.path.startsWith(prefix)) {
            out << r;
        }
    }
    return out;
}

}  // namespace portal_testing
