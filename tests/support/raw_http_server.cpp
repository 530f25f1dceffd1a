/*
 * Turns the bytes of each loopback connection, plain or TLS, into one parsed request for the
 * handler. The constructor passes pending connections to take, which gathers data over several
 * reads until head and announced body are complete. Everything runs from signals, so this thread's
 * event loop must turn, and a request that completes while no handler is set gets no answer.
 */
#include "support/raw_http_server.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testing_support {

RawHttpServer::RawHttpServer(std::optional<Tls> tls, QObject* parent) : QObject(parent) {
    if (tls) {
        auto* server = new QSslServer;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->certificate);
        configuration.setPrivateKey(tls->key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        server_.reset(server);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    // A TLS connection is handed over once its handshake is done.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several queued connections, so the loop runs until the queue
        // gives null.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            take(socket);
        }
    });
}

// Defined here because destroying server_ needs the complete QTcpServer, which the header only
// forward-declares.
RawHttpServer::~RawHttpServer() = default;

quint16 RawHttpServer::listen() {
    return server_->listen(QHostAddress::LocalHost, 0) ? server_->serverPort() : 0;
}

void RawHttpServer::take(QTcpSocket* socket) {
    socket->setParent(this);
    // Shared with the lambda, since both must outlive this call and keep their state from one read
    // to the next.
    auto buffer = std::make_shared<QByteArray>();
    auto handled = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, handled] {
        *buffer += socket->readAll();
        if (*handled) {
            return;
        }
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        RawRequest request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        request.requestLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = request.requestLine.split(' ');
        request.method = parts.value(0);
        request.target = parts.value(1);
        // For example, "/a%20b?x=1" gives the path "/a b".
        request.path = QUrl::fromEncoded(request.target, QUrl::TolerantMode).path().toUtf8();
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                length = value.toLongLong();
            }
        }
        // With the blank line at end = 40 and a length of 5, this waits for 49 bytes. Without a
        // Content-Length, or with an unreadable one, length is 0 and the request ends with its
        // head.
        if (buffer->size() < end + 4 + length) {
            return;  // the rest of the body is still on its way
        }
        request.body = buffer->mid(end + 4, length);
        *handled = true;
        if (handler) {
            handler(request, socket);
        }
    });
}

void RawHttpServer::answer(QTcpSocket* socket, int status,
                           const QList<QPair<QByteArray, QByteArray>>& headers,
                           const QByteArray& body) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
    for (const auto& h : headers) {
        head += h.first + ": " + h.second + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // Closes only after the pending bytes are written, so the answer is not cut short.
    socket->disconnectFromHost();
}

}  // namespace testing_support
