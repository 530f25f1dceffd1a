/*
 * Lets a test run JavaScript in a page of a running browser engine over the Chrome DevTools
 * protocol. connect() must succeed first: it polls the engine's HTTP target list through
 * findTarget(), then opens a WebSocket to the page found. evaluate() sends an expression over that
 * socket and waits for the reply, which the handler set up in connect() files in replies_ under
 * the call's id. Failures return false or an empty optional and leave the reason in error_.
 */
#include "support/devtools_page.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

#include <functional>

#include "support/wait.h"

namespace e2e {

using testing_support::waitFor;

// Listening on port 0 makes the system pick an unused port. The probe closes on return, so the
// number is not reserved; 0 means that listening failed.
int freeLocalPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return probe.serverPort();
}

std::optional<QString> DevToolsPage::findTarget(int port, const QString& urlPrefix) {
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(port)));
    // Shorter than the wait below, so a stalled request ends with its own error first.
    request.setTransferTimeout(3000);
    QNetworkReply* reply = net.get(request);
    waitFor([&] { return reply->isFinished(); }, 5000);
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        error_ = QStringLiteral("GET /json: %1").arg(reply->errorString());
    }
    reply->deleteLater();
    const QJsonArray targets = QJsonDocument::fromJson(body).array();
    for (const QJsonValue& t : targets) {
        const QJsonObject o = t.toObject();
        if (o.value(QStringLiteral("type")).toString() == QStringLiteral("page") &&
            o.value(QStringLiteral("url")).toString().startsWith(urlPrefix)) {
            return o.value(QStringLiteral("webSocketDebuggerUrl")).toString();
        }
    }
    // An empty body keeps the request error set above, so a refused connection is not reported as
    // a missing page.
    if (!body.isEmpty()) {
        error_ = QStringLiteral("no page at %1 among the targets: %2")
                     .arg(urlPrefix, QString::fromUtf8(body));
    }
    return std::nullopt;
}

bool DevToolsPage::connect(int port, const QString& urlPrefix, int timeoutMs) {
    std::optional<QString> target;
    // The engine opens its debugging port some time after the process starts,
    // and lists the page only once it has begun loading: ask until it does.
    waitFor([&] { return (target = findTarget(port, urlPrefix)).has_value(); }, timeoutMs);
    if (!target) {
        return false;
    }
    // Connected before the socket opens, so no reply can be missed. Protocol events carry no id
    // and are dropped.
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains(QStringLiteral("id"))) {
            replies_[message.value(QStringLiteral("id")).toInt()] = message;
        }
    });
    socket_.open(QUrl(*target));
    if (!waitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000)) {
        error_ = QStringLiteral("WebSocket %1: %2").arg(*target, socket_.errorString());
        return false;
    }
    return true;
}

std::optional<QJsonValue> DevToolsPage::evaluate(const QString& expression, int timeoutMs) {
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        error_ = QStringLiteral("not connected");
        return std::nullopt;
    }
    // A fresh id for each call keeps a late reply to a timed-out call from being taken for this
    // one.
    const int id = nextId_++;
    const QJsonObject call{
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("expression"), expression},
                                               {QStringLiteral("returnByValue"), true}}},
    };
    socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    if (!waitFor([&] { return replies_.count(id) > 0; }, timeoutMs)) {
        error_ = QStringLiteral("no answer to: %1").arg(expression);
        return std::nullopt;
    }
    const QJsonObject reply = replies_[id];
    replies_.erase(id);
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    // A rejected call has "error" at the top level; a script that threw has "exceptionDetails"
    // inside the result.
    if (reply.contains(QStringLiteral("error")) ||
        result.contains(QStringLiteral("exceptionDetails"))) {
        error_ = QStringLiteral("%1 failed: %2")
                     .arg(expression, QString::fromUtf8(QJsonDocument(reply).toJson()));
        return std::nullopt;
    }
    // For 1 + 2 the reply holds {"result": {"result": {"type": "number", "value": 3}}}, which
    // gives 3. An undefined result has no "value" and gives an undefined QJsonValue, not an empty
    // optional.
    return result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

}  // namespace e2e
