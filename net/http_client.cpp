#include "net/http_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkCookie>
#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTcpSocket>

#include "net/cookie_jar.h"
#include "net/input_blocker.h"
#include "net/percent_escape.h"

namespace net {

// run() rewrites this in place while it follows redirects, so it describes the current hop and not
// the first one.
struct HttpClient::Request {
    QByteArray method;
    QUrl url;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // besides Host, Cookie, Connection
};

struct HttpClient::Answer {
    HttpAnswerReader::State state = HttpAnswerReader::State::Refused;
    bool broken = false;  // the connection failed, broke off or ran out of time
    RequestFailure failure = RequestFailure::None;
    QUrl url;  // where it came from
    bool leftOrigin = false;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name, bool* present = nullptr) const {
        return findHeader(headers, name, present);
    }
};

namespace {

// QUrl reads its input as UTF-8, which would garble GBK bytes; those and control
// bytes go in as %XX of the same byte. Everything else is taken as it is, in
// tolerant mode (a "#" still starts the fragment, which is never sent).
QUrl toUrl(const QByteArray& url) {
    QByteArray ascii;
    ascii.reserve(url.size());
    for (const char c : url) {
        const auto b = static_cast<unsigned char>(c);
        // A space becomes %20 and the byte 0xD6 becomes %D6. A "%" passes unchanged, so escapes
        // already in the input are not escaped twice.
        if (b < 0x21 || b >= 0x7F) {
            appendPercentEscaped(ascii, b);
        } else {
            ascii += c;
        }
    }
    return QUrl::fromEncoded(ascii, QUrl::TolerantMode);
}

bool isHttps(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isWeb(const QUrl& url) {
    return isHttps(url) || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

int portOf(const QUrl& url) {
    return url.port(isHttps(url) ? 443 : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

// Path and query as the request line carries them.
QByteArray requestTarget(const QUrl& url) {
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/')) {
        target.prepend('/');
    }
    return target;
}

QByteArray hostHeader(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // host() gives an IPv6 address without brackets, so "::1" has to be sent as "[::1]" to keep
    // its colons apart from the port's.
    if (host.contains(':')) {
        host = '[' + host + ']';
    }
    if (url.port() != -1 && url.port() != (isHttps(url) ? 443 : 80)) {
        host += ':' + QByteArray::number(url.port());
    }
    return host;
}

QNetworkProxy systemProxyFor(const QUrl& url) {
    // The system may offer several proxies in order of preference; the first is used, with no
    // second try through the others.
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

constexpr int kMaxRedirects = 10;

}  // namespace

// time_ is worked out from options_ after the move, so options_ must stay declared before time_ in
// the class.
HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)),
      time_(options_.time ? options_.time : std::make_shared<platform::SystemTime>()),
      jar_(std::make_unique<SharedCookieJar>()) {}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::postForm(const QByteArray& url, const QByteArray& body) {
    Request request{"POST", toUrl(url), body, {{"Content-Type", "application/octet-stream"}}};
    const Answer answer = run(std::move(request), Redirects::NoLessSafe);
    lastFailure_ = answer.failure;
    return answer.state == HttpAnswerReader::State::Done && !answer.broken ? answer.body
                                                                           : QByteArray();
}

FetchedPage HttpClient::fetch(const QByteArray& url) {
    Request request{
        "GET",
        toUrl(url),
        {},
        {{"User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"}, {"Accept", "*/*"}}};
    const Answer answer = run(std::move(request), Redirects::SameOrigin);
    lastFailure_ = answer.failure;
    FetchedPage page;
    page.url = answer.url;
    page.leftOrigin = answer.leftOrigin;
    page.failure = answer.failure;
    bool typed = false;
    const QByteArray type = answer.header("Content-Type", &typed);
    if (typed) {
        page.contentType = type;
    }
    page.contentDisposition = answer.header("Content-Disposition");
    // What arrived of a body that broke off is kept; a refused one never is.
    if (answer.state == HttpAnswerReader::State::Body ||
        answer.state == HttpAnswerReader::State::Done) {
        page.body = answer.body;
    }
    return page;
}

void HttpClient::cancel() {
    // Set before the loop is ended, so that run() finds it when exchange() returns and does not
    // follow a redirect.
    cancelled_ = true;
    if (abortInFlight_) {
        abortInFlight_();
    }
}

void HttpClient::stopRequests() {
    stopped_ = true;
    if (abortInFlight_) {
        abortInFlight_();
    }
}

HttpClient::Answer HttpClient::run(Request request, Redirects rule) {
    using std::chrono::milliseconds;
    // One deadline for the request and all its redirects.
    const platform::TimeSource::Clock::time_point deadline =
        time_->now() + milliseconds(options_.deadlineMs);
    for (int hop = 0;; ++hop) {
        Answer failed;
        failed.url = request.url;
        failed.broken = true;
        failed.failure = isCancelled()         ? RequestFailure::Cancelled
                         : hop > kMaxRedirects ? RequestFailure::BadAnswer
                                               : RequestFailure::Unreachable;
        if (isCancelled() || !QCoreApplication::instance() || !isWeb(request.url) ||
            request.url.host().isEmpty() || hop > kMaxRedirects) {
            return failed;
        }
        const auto left = std::chrono::ceil<milliseconds>(deadline - time_->now());
        if (left <= milliseconds(0)) {
            failed.failure = RequestFailure::NoAnswer;
            return failed;
        }
        Answer answer = exchange(request, left);
        if (answer.state == HttpAnswerReader::State::Head ||
            answer.state == HttpAnswerReader::State::Refused) {
            answer.body.clear();
            return answer;
        }
        QList<QNetworkCookie> cookies;
        for (const auto& h : answer.headers) {
            if (h.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0) {
                cookies += QNetworkCookie::parseCookies(h.second);
            }
        }
        if (!cookies.isEmpty()) {
            jar_->setCookiesFromUrl(cookies, request.url);
        }

        bool located = false;
        const QByteArray location = answer.header("Location", &located);
        const int status = answer.status;
        const bool redirect = located && (status == 301 || status == 302 || status == 303 ||
                                          status == 307 || status == 308);
        if (!redirect || isCancelled()) {
            return answer;
        }
        const QUrl next = request.url.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
        const bool allowed = rule == Redirects::SameOrigin
                                 ? sameOrigin(request.url, next)
                                 : isWeb(next) && !(isHttps(request.url) && !isHttps(next));
        if (!allowed) {
            failed.leftOrigin = rule == Redirects::SameOrigin;
            failed.failure = RequestFailure::BadAnswer;
            return failed;
        }
        // As browsers do: a POST answered with 301, 302 or 303 goes on as a GET.
        if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.clear();
            request.headers.removeIf([](const auto& h) { return h.first == "Content-Type"; });
        }
        request.url = next.adjusted(QUrl::RemoveFragment);
    }
}

HttpClient::Answer HttpClient::exchange(const Request& request, std::chrono::milliseconds left) {
    const QUrl& url = request.url;
    const bool tls = isHttps(url);
    std::unique_ptr<QTcpSocket> socket =
        tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();

    // A plain request through an HTTP proxy names the whole address; anything else
    // goes through the proxy as a tunnel (or straight).
    const QNetworkProxy proxy = systemProxyFor(url);
    const bool viaHttpProxy = !tls && proxy.type() == QNetworkProxy::HttpProxy;
    QString connectHost = url.host();
    int connectPort = portOf(url);
    if (viaHttpProxy) {
        connectHost = proxy.hostName();
        connectPort = proxy.port();
        socket->setProxy(QNetworkProxy::NoProxy);
    } else if (proxy.type() == QNetworkProxy::HttpProxy ||
               proxy.type() == QNetworkProxy::Socks5Proxy) {
        socket->setProxy(proxy);
    } else {
        socket->setProxy(QNetworkProxy::NoProxy);
    }

    // The page entry asks as the old browser the portal expects did (HTTP/1.0); the
    // login as the request object it stands in for (HTTP/1.1).
    const QByteArray version = request.method == "GET" ? "HTTP/1.0" : "HTTP/1.1";
    QByteArray head = request.method + ' ' +
                      (viaHttpProxy ? url.toEncoded(QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                    : requestTarget(url)) +
                      ' ' + version + "\r\nHost: " + hostHeader(url) + "\r\n";
    for (const auto& h : request.headers) {
        head += h.first + ": " + h.second + "\r\n";
    }
    QByteArray cookie;
    for (const QNetworkCookie& c : jar_->cookiesForUrl(url)) {
        cookie += (cookie.isEmpty() ? "" : "; ") + c.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    if (!cookie.isEmpty()) {
        head += "Cookie: " + cookie + "\r\n";
    }
    if (request.method == "POST" || !request.body.isEmpty()) {
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";

    HttpLimits limits;
    limits.maxHeaderBytes = options_.maxHeaderBytes;
    limits.maxSetCookieLines = options_.maxSetCookieLines;
    limits.maxBodyBytes = options_.maxBodyBytes;
    HttpAnswerReader reader(limits, request.method == "HEAD");

    QEventLoop loop;
    bool done = false;
    bool broken = false;
    bool connected = false;
    bool timedOut = false;
    bool untrusted = false;
    const auto finish = [&](bool brokenOff) {
        if (!done) {
            done = true;
            broken = brokenOff;
            loop.quit();
        }
    };
    const auto readMore = [&] {
        const HttpAnswerReader::State s = reader.feed(socket->readAll());
        if (s == HttpAnswerReader::State::Done || s == HttpAnswerReader::State::Refused) {
            finish(false);
        }
    };
    // Idle: restarted by every bit of progress. Overall: what is left of the deadline.
    const std::chrono::milliseconds idleLimit(options_.transferTimeoutMs);
    const auto outOfTime = [&] {
        // Both limits may go off in one turn: the first one ended it.
        timedOut = timedOut || !done;
        finish(true);
    };
    const std::unique_ptr<platform::OneShotTimer> idle = time_->makeTimer(outOfTime);
    const std::unique_ptr<platform::OneShotTimer> overall = time_->makeTimer(outOfTime);
    const auto send = [&] {
        connected = true;
        idle->start(idleLimit);
        socket->write(head + request.body);
    };
    if (tls) {
        QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::encrypted, &loop,
                         send);
        QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::sslErrors, &loop,
                         [&] { untrusted = true; });
    } else {
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
    }
    QObject::connect(socket.get(), &QTcpSocket::bytesWritten, &loop,
                     [&] { idle->start(idleLimit); });
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&] {
        idle->start(idleLimit);
        readMore();
    });
    const auto ended = [&] {
        readMore();
        finish(reader.end() != HttpAnswerReader::State::Done &&
               reader.state() != HttpAnswerReader::State::Refused);
    };
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, ended);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         untrusted = untrusted || error == QAbstractSocket::SslHandshakeFailedError;
                         ended();
                     });

    abortInFlight_ = [&] { finish(true); };
    idle->start(idleLimit);
    overall->start(left);
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket.get());
        ssl->setSslConfiguration(options_.tls ? *options_.tls
                                              : QSslConfiguration::defaultConfiguration());
        ssl->connectToHostEncrypted(connectHost, static_cast<quint16>(connectPort), url.host());
    } else {
        socket->connectToHost(connectHost, static_cast<quint16>(connectPort));
    }
    if (!done) {
        if (options_.inputDuringRequests) {
            loop.exec();
        } else {
            execWithoutInput(loop);
        }
    }
    abortInFlight_ = nullptr;
    socket->disconnect(&loop);
    socket->abort();

    Answer answer;
    answer.state = reader.state();
    answer.broken = broken || isCancelled();
    if (isCancelled()) {
        answer.failure = RequestFailure::Cancelled;
    } else if (timedOut) {
        answer.failure = RequestFailure::NoAnswer;
    } else if (untrusted) {
        answer.failure = RequestFailure::Untrusted;
    } else if (!connected) {
        answer.failure = RequestFailure::Unreachable;
    } else if (broken || answer.state != HttpAnswerReader::State::Done) {
        answer.failure = RequestFailure::BadAnswer;
    }
    answer.url = url;
    answer.headers = reader.headers();
    answer.status = reader.status();
    answer.body = reader.body();
    return answer;
}

}  // namespace net
