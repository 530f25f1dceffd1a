/*
 * Turns the raw bytes of one HTTP/1.x answer into a status, headers and a decoded body, however
 * the bytes are split between calls. feed() gathers them in pending_, cuts the head off at its
 * empty line and lets parseHead() choose the framing; readBody() then moves bytes to body_ until
 * that framing says the answer is complete. A caller feeds until Done or Refused and calls end()
 * when the connection closes, which completes a body that has neither a length nor chunks.
 */
#include "net/http_answer.h"

#include <algorithm>

namespace net {
namespace {

// A chunk-size line is a few hex digits and perhaps an extension.
constexpr qsizetype kMaxChunkLine = 1024;

// The end of the line that starts at `from` (the index of its "\n"), or -1.
qsizetype lineEnd(const QByteArray& bytes, qsizetype from) {
    return bytes.indexOf('\n', from);
}

// Lines are split at "\n" alone, so one that ended in "\r\n" still carries its "\r".
QByteArray withoutCr(QByteArray line) {
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

}  // namespace

HttpAnswerReader::HttpAnswerReader(HttpLimits limits, bool bodyless)
    : limits_(limits), bodyless_(bodyless) {}

// status_ keeps its last value, so after a refusal a caller must go by the state and not by the
// status.
HttpAnswerReader::State HttpAnswerReader::refuse() {
    // Nothing of a refused answer is kept, its cookies least of all.
    state_ = State::Refused;
    pending_.clear();
    headers_.clear();
    body_.clear();
    return state_;
}

QByteArray findHeader(const HttpHeaders& headers, const QByteArray& name, bool* present) {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            if (present) {
                *present = true;
            }
            return h.second;
        }
    }
    if (present) {
        *present = false;
    }
    return {};
}

QByteArray HttpAnswerReader::header(const QByteArray& name, bool* present) const {
    return findHeader(headers_, name, present);
}

QList<QByteArray> HttpAnswerReader::headerValues(const QByteArray& name) const {
    QList<QByteArray> out;
    for (const auto& h : headers_) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            out << h.second;
        }
    }
    return out;
}

HttpAnswerReader::State HttpAnswerReader::feed(const QByteArray& bytes) {
    if (state_ == State::Done || state_ == State::Refused) {
        return state_;
    }
    pending_ += bytes;
    while (state_ == State::Head) {
        // The head ends at the first empty line; it is looked for only within the
        // bound, so a flood is refused as soon as it passes it.
        const qsizetype searched = std::min(pending_.size(), limits_.maxHeaderBytes + 4);
        // The window borrows the bytes of pending_ without copying them, so it must not be used
        // once pending_ changes below.
        const QByteArray window = QByteArray::fromRawData(pending_.constData(), searched);
        qsizetype end = window.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        const qsizetype bare = window.indexOf("\n\n");
        // Whichever empty line comes first ends the head. In "A\n\nB\r\n\r\n" bare is 1 and end is
        // 4, so the head is cut at 1 and two bytes are skipped.
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            skip = 2;
        }
        if (end < 0) {
            // Room is left for the empty line that would end a head of full size.
            return pending_.size() >= limits_.maxHeaderBytes + 4 ? refuse() : state_;
        }
        // The window already keeps a "\r\n\r\n" within the limit, but the shorter "\n\n" can start
        // up to two bytes past it: with a limit of 100 the window has 104 bytes and end can be
        // 102.
        if (end > limits_.maxHeaderBytes) {
            return refuse();
        }
        const QByteArray head = pending_.left(end);
        pending_.remove(0, end + skip);
        if (!parseHead(head)) {
            return refuse();
        }
        // An interim answer (100 Continue and the like) is followed by the real one.
        if (status_ >= 100 && status_ < 200 && status_ != 101) {
            // parseHead() appends to headers_, so the interim ones must go before the next head is
            // parsed. That head may already be in pending_, so the loop looks again without
            // waiting for more bytes.
            headers_.clear();
            continue;
        }
        state_ = State::Body;
    }
    // Runs even when nothing followed the head, so that an answer without a body, or with a length
    // of 0, is Done at once.
    readBody();
    return state_;
}

bool HttpAnswerReader::parseHead(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray statusLine = withoutCr(lines.value(0));
    // "HTTP/1.x NNN reason"
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ') {
        return false;
    }
    bool ok = false;
    status_ = statusLine.mid(9, 3).toInt(&ok);
    if (!ok || status_ < 100 || status_ > 999) {
        return false;
    }
    int setCookies = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines[i]);
        if (line.isEmpty()) {
            continue;
        }
        // Tested before the colon is looked for, because a continuation may have no colon, or one
        // that belongs to the value.
        if ((line[0] == ' ' || line[0] == '\t') && !headers_.isEmpty()) {
            headers_.last().second += ' ' + line.trimmed();  // an old folded line
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0) {
            return false;
        }
        const QByteArray name = line.left(colon).trimmed();
        // The short circuit lets the counter grow for Set-Cookie lines alone; with a limit of 200
        // the 201st refuses the answer. The count starts afresh with each head.
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 &&
            ++setCookies > limits_.maxSetCookieLines) {
            return false;
        }
        headers_.append({name, line.mid(colon + 1).trimmed()});
    }
    // No framing is chosen for a 1xx answer: feed() skips the interim ones, and a 101 keeps the
    // default, UntilClose.
    if (status_ < 200) {
        return true;
    }

    bool known = false;
    const QByteArray encoding = header("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        return false;  // never asked for: it could only be a bomb
    }
    const QByteArray transfer = header("Transfer-Encoding").trimmed().toLower();
    const QByteArray length = header("Content-Length", &known).trimmed();
    // Comes before the framing headers, because such an answer may announce a length and still
    // send no body; waiting for those bytes would hang the reader.
    if (bodyless_ || status_ == 204 || status_ == 304) {
        framing_ = Framing::None;
    } else if (!transfer.isEmpty() && transfer != "identity") {
        // A list such as "gzip, chunked" is refused too, since its body would need more than the
        // chunks taken apart.
        if (transfer != "chunked") {
            return false;
        }
        // Chunks win over a Content-Length in the same head, which is then not even parsed.
        framing_ = Framing::Chunked;
    } else if (known) {
        const qint64 n = length.toLongLong(&ok);
        if (!ok || n < 0) {
            return false;
        }
        if (n > limits_.maxBodyBytes) {
            return false;  // announced too large: refused before a byte of it
        }
        framing_ = Framing::Length;
        remaining_ = n;
    } else {
        framing_ = Framing::UntilClose;
    }
    return true;
}

// On false the answer has been refused and pending_ emptied, so callers must leave pending_ and
// their counters alone. A body of exactly maxBodyBytes still fits.
bool HttpAnswerReader::appendBody(const char* data, qsizetype size) {
    if (body_.size() + size > limits_.maxBodyBytes) {
        refuse();
        return false;
    }
    body_.append(data, size);
    return true;
}

void HttpAnswerReader::readBody() {
    if (state_ != State::Body) {
        return;
    }
    switch (framing_) {
        case Framing::None:
            state_ = State::Done;
            break;
        case Framing::UntilClose:
            // Nothing in the bytes can end this body, so the state stays Body until end() is
            // called.
            if (appendBody(pending_.constData(), pending_.size())) {
                pending_.clear();
            }
            break;
        case Framing::Length: {
            // With 10 bytes remaining and 14 pending, 10 are taken, the state becomes Done and 4
            // stay behind in pending_.
            const qsizetype take =
                static_cast<qsizetype>(std::min<qint64>(remaining_, pending_.size()));
            if (appendBody(pending_.constData(), take)) {
                pending_.remove(0, take);
                remaining_ -= take;
                if (remaining_ == 0) {
                    state_ = State::Done;
                }
            }
            break;
        }
        case Framing::Chunked:
            if (!readChunks()) {
                refuse();
            }
            break;
    }
}

// False asks the caller to refuse; true means done, waiting for more bytes, or already refused by
// appendBody(). The step and the counts are members, so a call can stop in the middle of a chunk
// and the next one goes on there. "4\r\nabcd\r\n0\r\n\r\n" runs through Size (4), Data, DataEnd,
// Size (0) and Trailer, whose empty line gives Done.
bool HttpAnswerReader::readChunks() {
    while (state_ == State::Body) {
        switch (chunkStep_) {
            case ChunkStep::Size: {
                const qsizetype end = lineEnd(pending_, 0);
                if (end < 0) {
                    return pending_.size() <= kMaxChunkLine;
                }
                QByteArray line = withoutCr(pending_.left(end));
                pending_.remove(0, end + 1);
                const qsizetype extension = line.indexOf(';');
                if (extension >= 0) {
                    line.truncate(extension);
                }
                bool ok = false;
                // The size is hexadecimal: "1a" means 26 bytes. An empty line fails the conversion
                // and is refused.
                remaining_ = line.trimmed().toLongLong(&ok, 16);
                // This bounds a single chunk; the sum of the chunks is checked in appendBody().
                if (!ok || remaining_ < 0 || remaining_ > limits_.maxBodyBytes) {
                    return false;
                }
                chunkStep_ = remaining_ == 0 ? ChunkStep::Trailer : ChunkStep::Data;
                break;
            }
            case ChunkStep::Data: {
                if (pending_.isEmpty()) {
                    return true;
                }
                const qsizetype take =
                    static_cast<qsizetype>(std::min<qint64>(remaining_, pending_.size()));
                if (!appendBody(pending_.constData(), take)) {
                    return true;  // already refused
                }
                pending_.remove(0, take);
                remaining_ -= take;
                if (remaining_ == 0) {
                    chunkStep_ = ChunkStep::DataEnd;
                }
                break;
            }
            case ChunkStep::DataEnd: {
                const qsizetype end = lineEnd(pending_, 0);
                if (end < 0) {
                    // An empty line is due here, at most "\r\n", so more than two bytes without a
                    // "\n" cannot turn into one.
                    return pending_.size() <= 2;
                }
                if (!withoutCr(pending_.left(end)).isEmpty()) {
                    return false;
                }
                pending_.remove(0, end + 1);
                chunkStep_ = ChunkStep::Size;
                break;
            }
            case ChunkStep::Trailer: {
                const qsizetype end = lineEnd(pending_, 0);
                if (end < 0) {
                    // Lines already consumed count as well, so many short trailer lines cannot
                    // pass the bound together. Their content is dropped and does not reach
                    // headers_.
                    return trailerBytes_ + pending_.size() <= limits_.maxHeaderBytes;
                }
                trailerBytes_ += end + 1;
                const bool last = withoutCr(pending_.left(end)).isEmpty();
                pending_.remove(0, end + 1);
                if (trailerBytes_ > limits_.maxHeaderBytes) {
                    return false;
                }
                if (last) {
                    state_ = State::Done;
                }
                break;
            }
        }
    }
    return true;
}

HttpAnswerReader::State HttpAnswerReader::end() {
    // A head, a length or chunks still incomplete leave the state as it is; a caller tells from
    // its not being Done that the answer was cut short.
    if (state_ == State::Body && framing_ == Framing::UntilClose) {
        state_ = State::Done;
    }
    return state_;
}

}  // namespace net
