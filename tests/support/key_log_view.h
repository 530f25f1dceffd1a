#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <utility>

#include "support/wait.h"

// A real web view showing a page that records every keydown and keyup with the
// page's own event time stamps (milliseconds, 0.1 ms steps), for checking the
// key presses that reach a game page.
namespace testing_support {

struct PageKey {
    QString type;  // "keydown" or "keyup"
    QString key;
    QString code;
    int keyCode = 0;
    bool repeat = false;
    double timeStamp = 0;
};

class KeyLogView {
public:
    KeyLogView() {
        view.resize(480, 320);
        view.show();
    }

    // Loads the recording page and gives it the focus; false if it did not load
    // or the document did not get the focus.
    bool load() {
        static const char kPage[] = R"(<!doctype html><html><body><p>keys</p><script>
window.rec = [];
function r(e) {
  rec.push({type: e.type, key: e.key, code: e.code, keyCode: e.keyCode,
            repeat: e.repeat, t: e.timeStamp});
  e.preventDefault();
}
addEventListener('keydown', r, true);
addEventListener('keyup', r, true);
// Two frames on: the page has painted.
window.painted = false;
requestAnimationFrame(() => requestAnimationFrame(() => { painted = true; }));
</script></body></html>)";
        bool loaded = false;
        bool ok = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool result) {
            loaded = true;
            ok = result;
        });
        view.setHtml(QString::fromUtf8(kPage), QUrl(QStringLiteral("http://localhost/")));
        waitFor([&] { return loaded; }, 20000);
        QObject::disconnect(&view, &QWebEngineView::loadFinished, &view, nullptr);
        if (!ok || !waitFor([&] { return view.focusProxy() != nullptr; }, 5000)) {
            return false;
        }
        view.activateWindow();
        view.setFocus();
        // The page takes the focus asynchronously; a key sent before it has it can
        // be lost, so start only once the document says it is focused. The newer web
        // engine (Qt 6.8's, Chromium 122) also drops input until the page's first
        // paint, as a user could not have aimed at it yet.
        return waitFor([&] { return eval(QStringLiteral("document.hasFocus()")).toBool(); },
                       5000) &&
               waitFor([&] { return eval(QStringLiteral("window.painted")).toBool(); }, 5000);
    }

    void clear() { eval(QStringLiteral("rec = []; 0")); }

    // The events recorded so far, once at least `count` are there or after
    // `timeoutMs`: key events reach the page asynchronously.
    QList<PageKey> keys(int count, int timeoutMs = 10000) {
        QList<PageKey> out;
        waitFor(
            [&] {
                out = parse(eval(QStringLiteral("JSON.stringify(rec)")).toString());
                return out.size() >= count;
            },
            timeoutMs);
        return out;
    }

    QWebEngineView view;

    // Runs `script` in the page and returns its value (invalid after 5 s without).
    QVariant eval(const QString& script) {
        // Shared with the callback, which may come after a time-out.
        auto state = std::make_shared<std::pair<bool, QVariant>>();
        view.page()->runJavaScript(script, [state](const QVariant& v) { *state = {true, v}; });
        waitFor([&] { return state->first; }, 5000);
        return state->second;
    }

private:
    static QList<PageKey> parse(const QString& json) {
        QList<PageKey> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            out.append({o[QStringLiteral("type")].toString(), o[QStringLiteral("key")].toString(),
                        o[QStringLiteral("code")].toString(), o[QStringLiteral("keyCode")].toInt(),
                        o[QStringLiteral("repeat")].toBool(), o[QStringLiteral("t")].toDouble()});
        }
        return out;
    }
};

}  // namespace testing_support
