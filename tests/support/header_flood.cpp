/*
 * Answers the first request on each loopback connection with an outsized or endless header block,
 * fed to the socket piece by piece. incomingConnection() gives every socket its own progress; its
 * fill loop takes pieces from nextChunk() until about 1 MiB is queued, then resumes as bytes
 * leave. Drip bypasses that loop and writes one line per timer tick. The counters are shared by
 * all connections.
 */
#include "support/header_flood.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace portal_testing {
namespace {

// Kept queued on the socket: enough that the client never waits for the server.
constexpr qint64 kQueued = 1 << 20;

}  // namespace

HeaderFlood::HeaderFlood(Kind k) : kind(k) {
    listen(QHostAddress::LocalHost, 0);
}

QString HeaderFlood::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(serverPort());
}

QByteArray HeaderFlood::nextChunk(qint64& produced) const {
    static const QByteArray kEnd = "\r\nContent-Length: 13\r\n\r\n<html></html>";
    QByteArray chunk;
    if (kind == Kind::SetCookies) {
        if (produced > setCookieLines) {
            return {};
        }
        // Each cookie line already ends in CRLF, so the end piece drops its own leading one; a
        // second CRLF in a row would close the header block before Content-Length.
        if (produced == setCookieLines) {
            ++produced;
            return kEnd.mid(2);
        }
        // The line's number keeps each cookie distinct.
        for (int i = 0; i < 64 && produced < setCookieLines; ++i, ++produced) {
            QByteArray line = "Set-Cookie: c" + QByteArray::number(produced) + "=";
            // The two bytes held back are for the CRLF, which makes a line exactly 4096 bytes:
            // after the 15 bytes of "Set-Cookie: c0=" come 4079 of filler.
            line += QByteArray(4096 - line.size() - 2, 'v');
            chunk += line + "\r\n";
        }
        return chunk;
    }
    constexpr qint64 kPieces = 256;  // of 256 KiB: 64 MiB
    if (produced > kPieces) {
        return {};
    }
    if (produced == kPieces) {
        ++produced;
        return kEnd;
    }
    if (produced == 0) {
        chunk = "X-Flood: ";
    }
    chunk += QByteArray(256 * 1024, 'f');
    ++produced;
    return chunk;
}

void HeaderFlood::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    auto produced = std::make_shared<qint64>(0);
    auto started = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    auto fill = [this, socket, produced, done] {
        while (!*done && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < kQueued) {
            // An empty piece marks the end, so done is set one call after the closing piece was
            // queued, not together with it.
            const QByteArray chunk = nextChunk(*produced);
            *done = chunk.isEmpty();
            socket->write(chunk);
            bytesSent += chunk.size();
        }
    };
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, started, fill] {
        socket->readAll();
        if (*started) {
            return;
        }
        *started = true;
        ++requests;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");
        if (kind != Kind::Drip) {
            fill();
            return;
        }
        auto* timer = new QTimer(socket);
        auto lines = std::make_shared<qint64>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, lines] {
            const QByteArray line = "X-Drip: " + QByteArray::number((*lines)++) + "\r\n";
            socket->write(line);
            bytesSent += line.size();
        });
        timer->start(dripIntervalMs);
    });
    if (kind != Kind::Drip) {
        connect(socket, &QTcpSocket::bytesWritten, this, fill);
    }
    // Drip never sets done, so its connections count as cut off whenever they close.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, done] {
        if (!*done || socket->bytesToWrite() > 0) {
            ++cutOff;
        }
        socket->deleteLater();
    });
}

}  // namespace portal_testing
