#include "platform/http_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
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

QByteArray HttpClient::fetchPage(const QByteArray& url) {
    // Qt Network always sends an HTTP/1.1 request line; the headers are those of the
    // old browser the portal expects.
    QNetworkRequest request = baseRequest(url, options_);
    request.setRawHeader("User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    request.setRawHeader("Accept", "*/*");
    return wait(manager_->get(request), true);
}

QByteArray HttpClient::wait(QNetworkReply* reply, bool keepPartial) {
    const std::unique_ptr<QNetworkReply> owned(reply);
    // Collected as it arrives: an aborted reply (time-out) can no longer be read.
    QByteArray body;
    const auto collect = [&body, reply] { body += reply->readAll(); };
    QObject::connect(reply, &QNetworkReply::readyRead, collect);
    if (!reply->isFinished()) {
        if (!QCoreApplication::instance()) {
            return {};
        }
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        execWithoutInput(loop);
    }
    if (reply->isOpen()) {
        collect();
    }
    if (transferFailed(reply->error()) && !keepPartial) {
        return {};
    }
    return body;
}

}  // namespace platform
