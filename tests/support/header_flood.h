#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace portal_testing {

// A plain TCP server on loopback that answers every request with a status line,
// an oversized or endless header block and a small page, in this thread. A flood
// is written as fast as the client reads.
class HeaderFlood : public QTcpServer {
public:
    enum class Kind {
        SetCookies,  // `setCookieLines` Set-Cookie lines of 4 KiB each
        LongLine,    // one header line of 64 MiB
        Drip,        // a short header line every `dripIntervalMs`, forever
    };

    explicit HeaderFlood(Kind kind);

    QString host() const;  // "127.0.0.1:<port>"

    Kind kind;
    int setCookieLines = 3000;
    int dripIntervalMs = 50;
    // Bytes written so far over all connections; requests answered; connections
    // that the client ended before the whole answer was written.
    qint64 bytesSent = 0;
    int requests = 0;
    int cutOff = 0;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // The next piece of the answer after `produced` pieces; empty at its end.
    QByteArray nextChunk(qint64& produced) const;
};

}  // namespace portal_testing
