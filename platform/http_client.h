#pragma once

#include <QByteArray>
#include <QSslConfiguration>

#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class SharedCookieJar;

struct HttpClientOptions {
    // A request that makes no progress for this long is given up and counts as failed.
    int transferTimeoutMs = 30000;
    // A request still going after this long is given up and counts as failed, however
    // steadily its bytes drip in.
    int deadlineMs = 30000;
    // A body larger than this is not read on: the request fails. A decompressed body
    // counts with its decompressed size.
    qint64 maxBodyBytes = qint64(32) << 20;
    // TLS trust for the account service. Unset: the system's trusted certificates.
    // Only tests set it, to add the certificate authority of their own server.
    std::optional<QSslConfiguration> tls;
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
};

// The program's HTTP requests. Both kinds share one cookie jar (the login's cookies
// go out with the entry requests) and block the caller while the window keeps
// painting: user input that arrives meanwhile is dropped, never delivered later,
// except a request to close a window, which the caller answers with cancel().
// Every answer is bounded in time and size; a body that cannot be decompressed is
// a failure, not a body. Needs a running QCoreApplication; use on its thread.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POSTs `body` as it is with only "Content-Type: application/octet-stream" of our
    // own. Returns the final response body whatever the status; empty on any failure
    // (no connection, TLS error, time-out, deadline, broken read, oversized or
    // undecodable body, cancel).
    QByteArray postForm(const QByteArray& url, const QByteArray& body);

    // GETs `url` as an old desktop browser would, always from the network, and
    // follows redirects only while they stay on the origin (scheme, host, port) of
    // `url`. The body comes whatever the status; when the transfer breaks off or runs
    // out of time, the bytes received so far; empty for an oversized or undecodable
    // body, a redirect elsewhere and after cancel().
    FetchedPage fetch(const QByteArray& url);
    // The body of fetch(url).
    QByteArray fetchPage(const QByteArray& url) { return fetch(url).body; }

    // Ends the request in flight, if any, and makes every later one fail at once:
    // the program is closing.
    void cancel();
    bool isCancelled() const { return cancelled_; }

    // The shared jar; owned by the client.
    SharedCookieJar* cookieJar() const { return jar_; }

private:
    QByteArray wait(QNetworkReply* reply, bool keepPartial);

    HttpClientOptions options_;
    QNetworkReply* inFlight_ = nullptr;
    bool cancelled_ = false;
    std::unique_ptr<QNetworkAccessManager> manager_;
    SharedCookieJar* jar_;
};

}  // namespace platform
