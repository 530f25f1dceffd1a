#pragma once

#include <QPointer>

#include "ui/key_sender.h"

class QWebEngineView;

namespace ui {

// Delivers SPACE to one web view only, never system-wide: the events go straight
// to the view's render widget, so the page sees them whichever window is active.
// The page gets key " ", code "Space", keyCode 32, not repeated. Does nothing
// once the view is gone or before it has a render widget.
class WebViewKeySender : public KeySender {
public:
    explicit WebViewKeySender(QWebEngineView* view);

    void spaceDown() override;
    void spaceUp() override;

private:
    void send(bool press);

    QPointer<QWebEngineView> view_;
};

}  // namespace ui
