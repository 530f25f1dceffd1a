// The window system's close request for a window that a modal one blocks, seen
// where every platform plugin hands it to Qt (X11's WM_DELETE_WINDOW, a Wayland
// compositor's xdg_toplevel close, Qt's own title bar), before Qt drops it.
#include "platform/close_request.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>

// Qt's window-system event queue has no public hook; this one is the only place
// where every close request passes, whatever the platform.
#include <qpa/qwindowsysteminterface_p.h>

namespace platform {
namespace {

class CloseRequestWatch : public QObject, public QWindowSystemEventHandler {
public:
    CloseRequestWatch(QWindow* window, std::function<void()> onRequest)
        : window_(window), onRequest_(std::move(onRequest)) {
        previous_ = QWindowSystemInterfacePrivate::eventHandler;
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    ~CloseRequestWatch() override {
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
        if (previous_) {
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(previous_);
        }
    }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::Close && window_) {
            const auto* close = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event);
            QWindow* modal = QGuiApplication::modalWindow();
            if (close->window == window_ && modal && modal != window_) {
                // Not in the middle of Qt's own event handling.
                QMetaObject::invokeMethod(this, onRequest_, Qt::QueuedConnection);
            }
        }
        return previous_ ? previous_->sendEvent(event)
                         : QWindowSystemEventHandler::sendEvent(event);
    }

private:
    QPointer<QWindow> window_;
    std::function<void()> onRequest_;
    QWindowSystemEventHandler* previous_ = nullptr;
};

}  // namespace

std::unique_ptr<QObject> watchBlockedCloseRequests(QWindow* window,
                                                   std::function<void()> onRequest) {
    return std::make_unique<CloseRequestWatch>(window, std::move(onRequest));
}

}  // namespace platform
