#pragma once

#include <QByteArray>
#include <QSslConfiguration>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class SharedCookieJar;

struct HttpClientOptions {
    // A request that makes no progress for this long is given up and counts as failed.
    int transferTimeoutMs = 30000;
    // TLS trust for the account service. Unset: the system's trusted certificates.
    // Only tests set it, to add the certificate authority of their own server.
    std::optional<QSslConfiguration> tls;
};

// The program's HTTP requests. Both kinds share one cookie jar (the login's cookies
// go out with the entry requests) and block the caller while the window keeps
// painting: user input that arrives meanwhile is dropped, never delivered later.
// Needs a running QCoreApplication; use on its thread.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POSTs `body` as it is with only "Content-Type: application/octet-stream" of our
    // own. Returns the final response body whatever the status; empty on any failure
    // (no connection, TLS error, time-out, broken read).
    QByteArray postForm(const QByteArray& url, const QByteArray& body);

    // GETs `url` as an old desktop browser would, always from the network. Returns
    // the body whatever the status; on failure the bytes received so far.
    QByteArray fetchPage(const QByteArray& url);

    // The shared jar; owned by the client.
    SharedCookieJar* cookieJar() const { return jar_; }

private:
    QByteArray wait(QNetworkReply* reply, bool keepPartial);

    HttpClientOptions options_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    SharedCookieJar* jar_;
};

}  // namespace platform
