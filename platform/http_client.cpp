#include "platform/http_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "platform/cookie_jar.h"
#include "platform/input_blocker.h"
#include "platform/percent_escape.h"

namespace platform {
namespace {

// Per-client system proxy, without touching the application-wide proxy settings.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

// QUrl reads its input as UTF-8, which would garble GBK bytes; those and control
// bytes go in as %XX of the same byte. Everything else is taken as it is, in
// tolerant mode (a "#" still starts the fragment, which is never sent).
QUrl toUrl(const QByteArray& url) {
    QByteArray ascii;
    ascii.reserve(url.size());
    for (const char c : url) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x21 || b >= 0x7F) {
            appendPercentEscaped(ascii, b);
        } else {
            ascii += c;
        }
    }
    return QUrl::fromEncoded(ascii, QUrl::TolerantMode);
}

// Failures of the transfer itself. HTTP error statuses are not failures: their
// body is the answer.
bool transferFailed(QNetworkReply::NetworkError error) {
    const int e = error;
    return (e >= QNetworkReply::ConnectionRefusedError && e <= QNetworkReply::UnknownProxyError) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

bool isContentError(QNetworkReply::NetworkError error) {
    return error >= QNetworkReply::ContentAccessDenied &&
           error <= QNetworkReply::UnknownContentError;
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)),
      manager_(std::make_unique<QNetworkAccessManager>()),
      jar_(new SharedCookieJar) {
    manager_->setCookieJar(jar_);  // the manager owns the jar
    manager_->setProxyFactory(new SystemProxyFactory);
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpClient::~HttpClient() = default;

namespace {

QNetworkRequest baseRequest(const QByteArray& url, const HttpClientOptions& options) {
    QNetworkRequest request(toUrl(url));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(options.transferTimeoutMs);
    if (options.tls) {
        request.setSslConfiguration(*options.tls);
    }
    return request;
}

}  // namespace

QByteArray HttpClient::postForm(const QByteArray& url, const QByteArray& body) {
    QNetworkRequest request = baseRequest(url, options_);
    request.setRawHeader("Content-Type", "application/octet-stream");
    return wait(manager_->post(request, body), false);
}

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const int defaultPort = a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                                ? 443
                                : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

}  // namespace

FetchedPage HttpClient::fetch(const QByteArray& url) {
    // Qt Network always sends an HTTP/1.1 request line; the headers are those of the
    // old browser the portal expects.
    QNetworkRequest request = baseRequest(url, options_);
    request.setRawHeader("User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    request.setRawHeader("Accept", "*/*");
    // Each redirect is vetted here: one that leaves the origin is not even requested.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = manager_->get(request);
    FetchedPage page;
    page.url = reply->url();
    QObject scope;  // ends the connections below with this call
    QObject::connect(reply, &QNetworkReply::redirected, &scope, [&page, reply](const QUrl& to) {
        if (sameOrigin(page.url, to)) {
            page.url = to;
            emit reply->redirectAllowed();
        } else {
            page.leftOrigin = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &scope, [&page, reply] {
        page.contentType.reset();
        if (reply->hasRawHeader("Content-Type")) {
            page.contentType = reply->rawHeader("Content-Type");
        }
        page.contentDisposition = reply->rawHeader("Content-Disposition");
    });
    page.body = wait(reply, true);
    if (page.leftOrigin) {
        page.body.clear();
    }
    return page;
}

void HttpClient::cancel() {
    cancelled_ = true;
    if (inFlight_) {
        inFlight_->abort();
    }
}

QByteArray HttpClient::wait(QNetworkReply* reply, bool keepPartial) {
    const std::unique_ptr<QNetworkReply> owned(reply);
    if (cancelled_) {
        reply->abort();
        return {};
    }
    // Collected as it arrives: an aborted reply (time-out) can no longer be read.
    QByteArray body;
    // The answer is refused outright, not cut short: too large, or not decodable.
    bool refused = false;
    bool errorSeen = false;
    // Ends the connections below before the locals they use, whatever the reply
    // still emits while it goes away.
    QObject scope;
    const auto refuse = [&refused, reply] {
        refused = true;
        reply->abort();
    };
    const auto collect = [&] {
        if (refused || !reply->isOpen()) {
            return;
        }
        if (body.size() + reply->bytesAvailable() > options_.maxBodyBytes) {
            refuse();
            return;
        }
        body += reply->readAll();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &scope, collect);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &scope, [&] {
        // An announced length over the cap is refused before a byte is read.
        bool known = false;
        const qint64 length =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > options_.maxBodyBytes && !reply->hasRawHeader("Content-Encoding")) {
            refuse();
        }
    });
    QObject::connect(
        reply, &QNetworkReply::errorOccurred, &scope, [&](QNetworkReply::NetworkError e) {
            // An HTTP error status is reported as a content error first; one reported
            // on a success status, or after that, is a body that failed to decompress.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (isContentError(e) && (status < 400 || errorSeen)) {
                refused = true;
            }
            errorSeen = true;
        });
    if (!reply->isFinished()) {
        if (!QCoreApplication::instance()) {
            return {};
        }
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        deadline.start(options_.deadlineMs);
        inFlight_ = reply;
        execWithoutInput(loop);
        inFlight_ = nullptr;
    }
    collect();
    if (refused || cancelled_ || (transferFailed(reply->error()) && !keepPartial)) {
        return {};
    }
    return body;
}

}  // namespace platform
