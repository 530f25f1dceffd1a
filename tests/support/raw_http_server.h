#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace testing_support {

// One request as it arrived: the request line as sent, its parts, the headers in
// order with their names as sent, and the body its Content-Length announced.
struct RawRequest {
    QByteArray requestLine;
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QByteArray path;    // of the target, percent-decoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// An HTTP/1.x server of the tests' own on loopback, in this thread, that hands the
// handler each request with its connection: the handler answers on the socket as
// it likes (whole, in drips, never, or with a broken head). One request per
// connection. Qt's own HTTP server changed its interface between releases and
// hides the socket; this one is the same everywhere.
class RawHttpServer : public QObject {
public:
    using Handler = std::function<void(const RawRequest&, QTcpSocket*)>;

    // With a certificate and key: HTTPS.
    struct Tls {
        QSslCertificate certificate;
        QSslKey key;
    };
    explicit RawHttpServer(std::optional<Tls> tls = std::nullopt, QObject* parent = nullptr);
    ~RawHttpServer() override;

    // Listens on 127.0.0.1 at a free port and returns it; 0 on failure.
    quint16 listen();

    Handler handler;

    // A whole answer with its length, then the connection closes.
    static void answer(QTcpSocket* socket, int status,
                       const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body);

private:
    void take(QTcpSocket* socket);
    std::unique_ptr<QTcpServer> server_;
};

}  // namespace testing_support
