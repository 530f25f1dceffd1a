#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QtGlobal>

// Qt's HTTP server changed between Qt 6.4 (Debian 12) and 6.8 (Debian 13): listening
// became binding a TCP server of one's own, and a response's headers became one
// QHttpHeaders value. The tests' servers use these calls, which do the same on both.
namespace testing_support {

// Listens on 127.0.0.1 at a free port and returns it; 0 on failure.
inline quint16 listenOnLoopback(QHttpServer& server) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    auto* tcp = new QTcpServer(&server);
    if (!tcp->listen(QHostAddress::LocalHost, 0) || !server.bind(tcp)) {
        return 0;
    }
    return tcp->serverPort();
#else
    return server.listen(QHostAddress::LocalHost, 0);
#endif
}

// Sets the header `name` of the response to `value`, replacing one already there.
inline void setHeader(QHttpServerResponse& response, const QByteArray& name,
                      const QByteArray& value) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QHttpHeaders headers = response.headers();
    headers.replaceOrAppend(QAnyStringView(name), QAnyStringView(value));
    response.setHeaders(std::move(headers));
#else
    response.setHeader(name, value);
#endif
}

}  // namespace testing_support
