/*
 * Reports a window manager's request to close a window while another window is modal. A native
 * event filter looks up two atoms when built, then compares incoming xcb events with them and
 * queues the callback on a match. The watch lasts as long as the returned object, and the events
 * still go on to Qt.
 */
#include "platform/close_request.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Blocks until the server replies. The 0 lets the server create a name it does not know yet, so
// XCB_ATOM_NONE means the request failed.
xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// WM_DELETE_WINDOW for the watched window, seen before Qt drops it for a window that
// a modal one blocks.
class CloseRequestFilter : public QObject, public QAbstractNativeEventFilter {
public:
    CloseRequestFilter(QWindow* window, std::function<void()> onRequest)
        : window_(window), onRequest_(std::move(onRequest)) {
        // On a platform other than X11 this is null: no filter is installed and the callback never
        // runs.
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* c = x11->connection();
            protocols_ = atomOf(c, "WM_PROTOCOLS");
            deleteWindow_ = atomOf(c, "WM_DELETE_WINDOW");
            qApp->installNativeEventFilter(this);
        }
    }
    ~CloseRequestFilter() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !window_) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, as close requests are, so it is
        // masked off: 0xa1 becomes 0x21, the client message.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != protocols_ ||
            client->data.data32[0] != deleteWindow_ || client->window != window_->winId() ||
            !QGuiApplication::modalWindow() || QGuiApplication::modalWindow() == window_) {
            return false;  // Qt delivers this one itself
        }
        // Not in the middle of Qt's own event handling.
        QMetaObject::invokeMethod(this, onRequest_, Qt::QueuedConnection);
        return false;
    }

private:
    // Turns null when the window is destroyed, so the filter ignores later events instead of
    // asking a dead window for its id.
    QPointer<QWindow> window_;
    std::function<void()> onRequest_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

}  // namespace

std::unique_ptr<QObject> watchBlockedCloseRequests(QWindow* window,
                                                   std::function<void()> onRequest) {
    return std::make_unique<CloseRequestFilter>(window, std::move(onRequest));
}

}  // namespace platform
