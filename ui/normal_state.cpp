#include "ui/normal_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

constexpr Qt::WindowStates kGrown = Qt::WindowMaximized | Qt::WindowFullScreen;

class NormalStateKeeper : public QObject {
public:
    explicit NormalStateKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        watchRequests();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                watchRequests();
                break;
            case QEvent::WindowStateChange:
                if (window_->windowState() & kGrown) {
                    QMetaObject::invokeMethod(
                        this, [this] { window_->setWindowState(window_->windowState() & ~kGrown); },
                        Qt::QueuedConnection);
                }
                break;
            case QEvent::Resize:
                // Back at its size in the normal state: the compositor has answered the
                // way back, and the size is fixed again.
                if (freeUntil_.isValid() && !(window_->windowState() & kGrown) &&
                    window_->size() == freeUntil_) {
                    window_->setFixedSize(freeUntil_);
                    freeUntil_ = {};
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // On Wayland the request has just gone to the compositor, which answers with
    // the maximised size and ends a client whose next frame has another: the size
    // is free before that answer is taken.
    void watchRequests() {
        QWindow* handle = window_->windowHandle();
        if (watching_ || !handle) {
            return;
        }
        watching_ = true;
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            const bool fixed = window_->minimumSize() == window_->maximumSize();
            if ((state & kGrown) && fixed &&
                QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
                freeUntil_ = window_->maximumSize();
                window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
        });
    }

    QWidget* window_;
    bool watching_ = false;
    QSize freeUntil_;  // while the size is free: the fixed size it goes back to
};

}  // namespace

void keepNormalState(QWidget* window) {
    new NormalStateKeeper(window);
}

}  // namespace ui
