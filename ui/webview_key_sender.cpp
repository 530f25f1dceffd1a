#include "ui/webview_key_sender.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWebEngineView>

namespace ui {

WebViewKeySender::WebViewKeySender(QWebEngineView* view) : view_(view) {}

void WebViewKeySender::spaceDown() {
    send(true);
}

void WebViewKeySender::spaceUp() {
    send(false);
}

void WebViewKeySender::send(bool press) {
    if (!view_) {
        return;
    }
    // The render widget is the view's focus proxy; it exists once a page is shown.
    QWidget* target = view_->focusProxy();
    if (!target) {
        return;
    }
    // sendEvent is synchronous: the page stamps the event now, which is what makes
    // the hold length exact.
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier,
                    QStringLiteral(" "), /*autorep=*/false);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace ui
