#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QWebSocket>

#include <map>
#include <optional>

// A page of another process's web engine, read through Chromium's DevTools
// protocol (the process runs with QTWEBENGINE_REMOTE_DEBUGGING set).
namespace e2e {

class DevToolsPage {
public:
    // Connects to the first page target on 127.0.0.1:port whose address starts
    // with `urlPrefix`, retrying until `timeoutMs` have passed. Failures are
    // described in error().
    bool connect(int port, const QString& urlPrefix, int timeoutMs);

    // Runs `expression` in the page and returns its value as JSON, or nothing
    // when the page is unreachable or the expression threw (see error()).
    std::optional<QJsonValue> evaluate(const QString& expression, int timeoutMs = 5000);

    const QString& error() const { return error_; }

private:
    std::optional<QString> findTarget(int port, const QString& urlPrefix);

    QWebSocket socket_;
    std::map<int, QJsonObject> replies_;
    int nextId_ = 1;
    QString error_;
};

// A port on 127.0.0.1 that nothing listens on right now.
int freeLocalPort();

}  // namespace e2e
