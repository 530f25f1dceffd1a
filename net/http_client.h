#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "net/http_answer.h"
#include "net/request_failure.h"
#include "platform/time_source.h"

namespace net {

class SharedCookieJar;

struct HttpClientOptions {
    // A request that makes no progress for this long is given up and counts as failed.
    int transferTimeoutMs = 30000;
    // A request still going after this long (redirects included) is given up and
    // counts as failed, however steadily its bytes drip in.
    int deadlineMs = 30000;
    // A body larger than this is not read on: the request fails.
    qint64 maxBodyBytes = qint64(32) << 20;
    // An answer whose status line and headers pass this size, or that sets more
    // cookies than this, is refused as soon as it does: the request fails.
    qsizetype maxHeaderBytes = 256 * 1024;
    int maxSetCookieLines = 200;
    // The window takes input while a request runs (the caller keeps its handlers
    // from starting another one); unset, input that arrives meanwhile is dropped.
    bool inputDuringRequests = false;
    // TLS trust for the account service. Unset: the system's trusted certificates.
    // Only tests set it, to add the certificate authority of their own server.
    std::optional<QSslConfiguration> tls;
    // What the limits above are measured on. Unset: the system's clock and timers;
    // tests pass a clock they move by hand.
    std::shared_ptr<platform::TimeSource> time;
};

// A GET's answer with what decides whether it may be shown as a page.
struct FetchedPage {
    QByteArray body;
    QUrl url;  // where the body came from: the request's address or a redirect's
    std::optional<QByteArray> contentType;  // as sent; unset when the answer had none
    QByteArray contentDisposition;          // as sent; empty when absent
    // A redirect pointed to another scheme, host or port. It was not followed and
    // the body is empty.
    bool leftOrigin = false;
    RequestFailure failure = RequestFailure::None;
};

// The program's HTTP requests, HTTP/1.x over one connection each, read by the
// program itself so that every answer is bounded before it is kept: its header
// block, its cookies, its body, its time. Both kinds share one cookie jar (the
// login's cookies go out with the entry requests) and block the caller while the
// window keeps painting: user input that arrives meanwhile is dropped, never
// delivered later, except a request to close a window, which the caller answers
// with cancel() (or, with HttpClientOptions::inputDuringRequests, delivered: the
// caller then keeps its handlers from starting another request). Compressed answers are never asked
// for and are refused. Needs a running QCoreApplication; use on its thread.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POSTs `body` as it is with only "Content-Type: application/octet-stream" of our
    // own, following redirects that do not leave HTTPS. Returns the final response
    // body whatever the status; empty on any failure (no connection, TLS error,
    // time-out, deadline, broken read, oversized or encoded answer, cancel).
    // lastFailure() tells why it gave no answer.
    QByteArray postForm(const QByteArray& url, const QByteArray& body);
    // Why the latest request (of either kind) gave no whole answer.
    RequestFailure lastFailure() const { return lastFailure_; }
    // How long a request may take at the most, its redirects included.
    std::chrono::milliseconds deadline() const {
        return std::chrono::milliseconds(options_.deadlineMs);
    }

    // GETs `url` as an old desktop browser would (an HTTP/1.0 request), and follows
    // redirects only while they stay on the origin (scheme, host, port) of `url`.
    // The body comes whatever the status; when the transfer breaks off or runs out
    // of time, the bytes received so far; empty for an oversized or encoded answer,
    // a redirect elsewhere and after cancel().
    FetchedPage fetch(const QByteArray& url);
    // The body of fetch(url).
    QByteArray fetchPage(const QByteArray& url) { return fetch(url).body; }

    // Ends the request in flight, if any, and makes every later one fail at once:
    // the program is closing.
    void cancel();
    // The same until allowRequests(): the user stopped what the requests were for.
    void stopRequests();
    void allowRequests() { stopped_ = false; }
    bool isCancelled() const { return cancelled_ || stopped_; }

    // The shared jar; owned by the client.
    SharedCookieJar* cookieJar() const { return jar_.get(); }

private:
    enum class Redirects { SameOrigin, NoLessSafe };
    struct Request;
    struct Answer;

    Answer run(Request request, Redirects rule);
    Answer exchange(const Request& request, std::chrono::milliseconds left);

    HttpClientOptions options_;
    std::shared_ptr<platform::TimeSource> time_;
    std::unique_ptr<SharedCookieJar> jar_;
    std::function<void()> abortInFlight_;
    bool cancelled_ = false;
    bool stopped_ = false;
    RequestFailure lastFailure_ = RequestFailure::None;
};

}  // namespace net
