#include "portal/portal_double.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpSocket>

#include <functional>

#include "portal/test_certificates.h"

namespace portal_testing {

QByteArray Received::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return {};
}

QList<QByteArray> Received::cookies() const {
    QList<QByteArray> out;
    for (const QByteArray& part : header("Cookie").split(';')) {
        if (!part.trimmed().isEmpty()) {
            out << part.trimmed();
        }
    }
    return out;
}

// Remembers the request line of every request before the HTTP server parses it:
// the parsed URL is normalised, the line is what the client really sent.
class PortalDouble::PeekingTcpServer : public QTcpServer {
public:
    QByteArray lastRequestLine;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        // Connected before the HTTP server's own slot, so it sees the bytes first.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray data = socket->peek(socket->bytesAvailable());
            for (const char* method : {"GET ", "POST ", "HEAD "}) {
                if (data.startsWith(method)) {
                    lastRequestLine = data.left(data.indexOf("\r\n"));
                }
            }
        });
        addPendingConnection(socket);
    }
};

class PortalDouble::Server : public QAbstractHttpServer {
public:
    using Handler = std::function<void(const QHttpServerRequest&, QHttpServerResponder&&)>;
    Handler handler;
    // Responders of requests left unanswered (hang, stall), kept open until the end.
    std::vector<QHttpServerResponder> held;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        handler(request, makeResponder(request, socket));
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}
};

namespace {

// 用户登录 in GBK, written out here rather than taken from the code under test.
const QByteArray kMarkerPage =
    "<html><head><title>\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC      </title></head>"
    "<body>\xBB\xB6\xD3\xAD</body></html>";

Received record(const QHttpServerRequest& request, const QByteArray& requestLine) {
    Received r;
    r.requestLine = requestLine;
    r.path = request.url().path().toUtf8();
    r.headers = request.headers();
    r.body = request.body();
    return r;
}

void answer(QHttpServerResponder&& responder, const QByteArray& body,
            const QList<QPair<QByteArray, QByteArray>>& headers = {},
            QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok) {
    QHttpServerResponse response("text/html; charset=gbk", body, status);
    for (const auto& h : headers) {
        response.addHeader(h.first, h.second);
    }
    response.write(std::move(responder));
}

// The value of "next" in the raw request line's query, as sent.
QByteArray nextParameter(const QByteArray& requestLine) {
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

PortalDouble::PortalDouble()
    : sessionCookie("SID=s3ss10n-7f3a"), token("Tk9zQ8xLm2"), lobbyCookie("lobby=seen-in-view") {
    loginAnswer = kMarkerPage;

    auto accountHandler = [this](const QHttpServerRequest& request,
                                 QHttpServerResponder&& responder) {
        accountRequests << record(request, {});
        const QByteArray setCookie = sessionCookie + "; Path=/; HttpOnly";
        if (request.url().path() == QLatin1String("/welcome")) {
            answer(std::move(responder), loginAnswer);
            return;
        }
        switch (loginMode) {
            case LoginMode::Answer:
                answer(std::move(responder), loginAnswer, {{"Set-Cookie", setCookie}});
                break;
            case LoginMode::Redirect:
                answer(std::move(responder), "moved",
                       {{"Set-Cookie", setCookie}, {"Location", "/welcome"}},
                       QHttpServerResponder::StatusCode::Found);
                break;
            case LoginMode::Hang:
                account_->held.push_back(std::move(responder));
                break;
        }
    };

    const ServerCredentials& trusted = trustedServer();
    account_ = std::make_unique<Server>();
    account_->handler = accountHandler;
    account_->sslSetup(trusted.certificate, trusted.key);
    accountPort_ = account_->listen(QHostAddress::LocalHost, 0);

    const ServerCredentials& untrusted = untrustedServer();
    untrusted_ = std::make_unique<Server>();
    untrusted_->handler = accountHandler;
    untrusted_->sslSetup(untrusted.certificate, untrusted.key);
    untrustedPort_ = untrusted_->listen(QHostAddress::LocalHost, 0);

    portal_ = std::make_unique<Server>();
    auto* peeking = new PeekingTcpServer;
    peeking->setParent(portal_.get());
    peeking->listen(QHostAddress::LocalHost, 0);
    portalPort_ = peeking->serverPort();
    portal_->bind(peeking);
    portal_->handler = [this, peeking](const QHttpServerRequest& request,
                                       QHttpServerResponder&& responder) {
        const Received r = record(request, peeking->lastRequestLine);
        portalRequests << r;
        const bool session = r.cookies().contains(sessionCookie);
        const QByteArray base = "http://" + portalHost().toLatin1();
        if (r.path == "/go.xhtml") {
            const QByteArray next = nextParameter(r.requestLine);
            if (next == "enter" && session) {
                const QByteArray page =
                    !firstPage.isEmpty()
                        ? firstPage
                        : "<html><body><script>location.href='go.xhtml?id=108&next=" + token +
                              "&serverName=30&code=gbk&enterCode=false';</script></body></html>";
                answer(std::move(responder), page);
            } else if (next == token && !token.isEmpty() && session) {
                const QByteArray page =
                    !gamePage.isEmpty()
                        ? gamePage
                        : "<html><body><iframe name=\"game_frame\" id=\"game_frame\" src=\"" +
                              base + "/game/frame.html\"></iframe><img src=\"" + base +
                              "/game/logo.png\"></body></html>";
                if (stallGamePageAfter > 0) {
                    responder.writeStatusLine();
                    responder.writeHeader("Content-Type", "text/html");
                    responder.writeHeader("Content-Length", QByteArray::number(page.size()));
                    responder.writeBody(page.left(stallGamePageAfter));
                    portal_->held.push_back(std::move(responder));
                } else {
                    answer(std::move(responder), page);
                }
            } else {
                answer(std::move(responder), "<html><body>entry refused</body></html>");
            }
        } else if (r.path == "/game/forget") {
            const QByteArray name = lobbyCookie.left(lobbyCookie.indexOf('='));
            answer(std::move(responder), "<html><body>forgotten</body></html>",
                   {{"Set-Cookie", name + "=; Path=/; Max-Age=0"}});
        } else if (r.path == "/game/lobby") {
            answer(std::move(responder), "<html><body>lobby</body></html>",
                   {{"Set-Cookie", lobbyCookie + "; Path=/"}});
        } else {
            answer(std::move(responder), "<html><body>" + r.path + "</body></html>");
        }
    };
}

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
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QSslConfiguration PortalDouble::clientTls() const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(trustedServer().authority);
    return tls;
}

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
