#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Reading one HTTP/1.x answer from the bytes of a connection, with bounds on the
// header block and the body that hold before anything large is kept.
namespace net {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The first value of the header `name` (any case) in `headers`; whether it was there.
QByteArray findHeader(const HttpHeaders& headers, const QByteArray& name, bool* present = nullptr);

struct HttpLimits {
    // The status line and all header lines together (and a chunked body's trailer).
    qsizetype maxHeaderBytes = 256 * 1024;
    int maxSetCookieLines = 200;
    qint64 maxBodyBytes = qint64(32) << 20;
};

class HttpAnswerReader {
public:
    enum class State {
        Head,     // reading the status line and headers
        Body,     // reading the body
        Done,     // the whole answer has been read
        Refused,  // over a bound, malformed, or in an encoding the program does not read
    };

    explicit HttpAnswerReader(HttpLimits limits = {}, bool bodyless = false);

    // Takes the next bytes of the connection; returns the state after them. Bytes
    // after the end of the answer are ignored.
    State feed(const QByteArray& bytes);
    // The connection has ended: a body that runs until then is complete.
    State end();

    State state() const { return state_; }
    // Valid from Body on.
    int status() const { return status_; }
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return headers_; }
    // The first value of the header `name` (any case); whether it was there.
    QByteArray header(const QByteArray& name, bool* present = nullptr) const;
    QList<QByteArray> headerValues(const QByteArray& name) const;
    // The body read so far (decoded from chunks).
    const QByteArray& body() const { return body_; }

private:
    enum class Framing { Length, Chunked, UntilClose, None };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    State refuse();
    bool parseHead(const QByteArray& head);
    void readBody();
    bool readChunks();
    bool appendBody(const char* data, qsizetype size);

    HttpLimits limits_;
    bool bodyless_;
    State state_ = State::Head;
    QByteArray pending_;  // bytes not yet consumed
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_;
    Framing framing_ = Framing::UntilClose;
    qint64 remaining_ = 0;  // of a length-framed body, or of the current chunk
    ChunkStep chunkStep_ = ChunkStep::Size;
    qsizetype trailerBytes_ = 0;
    QByteArray body_;
};

}  // namespace net
