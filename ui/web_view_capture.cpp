#include "ui/web_view_capture.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineView>

#include <chrono>
#include <cmath>

namespace ui {
namespace {

// Set on the view's scene while a reader renders it ahead of a read. That
// render is no news for the readers of the view: they keep their copies and
// wait on (two readers would otherwise keep making each other render again).
// A page frame it happens to take in is followed by the view's own render.
constexpr char kAheadProperty[] = "morvathRenderingAhead";

QSGRendererInterface::GraphicsApi graphicsApiOf(QQuickWindow* window) {
    QSGRendererInterface* renderer = window ? window->rendererInterface() : nullptr;
    return renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown;
}

// The render target's size: the widget's size in device pixels.
QSize targetSize(QQuickWidget* widget) {
    return widget->size() * widget->devicePixelRatioF();
}

// `part` placed at `offset` in a black image of `size`: the image keeps the
// area's coordinates when the area reaches beyond the view.
QImage placedInArea(QImage part, QPoint offset, QSize size, qreal ratio) {
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) {
        return {};
    }
    out.fill(Qt::black);
    if (!part.isNull()) {
        // Pixel for pixel: a part that keeps the view's ratio would be drawn
        // scaled down to its size in logical pixels.
        part.setDevicePixelRatio(1);
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(offset, part);
    }
    out.setDevicePixelRatio(ratio);
    return out;
}

}  // namespace

WebViewCapture::WebViewCapture(QWebEngineView* view, QObject* parent)
    : QObject(parent), view_(view) {
    if (view) {
        view->installEventFilter(this);
    }
    // Longer than the gap between an animation's frames, so a moving page is
    // not rendered twice per frame, short enough to be done before a key.
    settled_.setSingleShot(true);
    settled_.setInterval(std::chrono::milliseconds(200));
    connect(&settled_, &QTimer::timeout, this, &WebViewCapture::copyOnceSettled);
}

bool WebViewCapture::eventFilter(QObject* watched, QEvent* event) {
    // A navigation can give the view a new render widget: follow it once it is
    // in place, so the watched area comes from its first frames already.
    // The type first: while the view is destroyed (its children removed) it is no
    // longer a QWebEngineView, and view_ must not be read as one.
    if (event->type() == QEvent::ChildAdded && watched == view_) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!renderWidget()) {
                    return;
                }
                if (watched_.isEmpty() && !requested_.isEmpty()) {
                    watch(requested_);  // asked for before the view had a page
                } else if (!watched_.isEmpty() && copy_.isNull()) {
                    hooked_->quickWindow()->update();
                }
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QQuickWidget* WebViewCapture::renderWidget() {
    auto* widget = view_ ? qobject_cast<QQuickWidget*>(view_->focusProxy()) : nullptr;
    if (widget != hooked_) {
        // The engine makes a new render widget for some navigations: follow it.
        QObject::disconnect(frameHook_);
        hooked_ = widget;
        copy_ = QImage();
        const auto api =
            widget ? graphicsApiOf(widget->quickWindow()) : QSGRendererInterface::Unknown;
        if (api == QSGRendererInterface::OpenGL) {
            // Direct: the read must happen while the frame is still bound.
            frameHook_ = connect(
                widget->quickWindow(), &QQuickWindow::afterRenderPassRecording, this,
                [this] { copyFromFrame(hooked_); }, Qt::DirectConnection);
        } else if (api == QSGRendererInterface::Software) {
            // The view's scene takes in a new frame: the copy is out of date.
            // A QQuickWidget renders on the window's thread, so the timer can
            // be started from here.
            QQuickWindow* scene = widget->quickWindow();
            frameHook_ = connect(
                scene, &QQuickWindow::beforeSynchronizing, this,
                [this, scene] {
                    if (!scene->property(kAheadProperty).toBool()) {
                        copy_ = QImage();
                        settled_.start();
                    }
                },
                Qt::DirectConnection);
        }
    }
    return widget;
}

QRect WebViewCapture::deviceRect(QQuickWidget* widget, const QRect& area, qreal* ratio) const {
    *ratio = widget->devicePixelRatioF();
    const QPoint topLeft = widget->mapFromGlobal(area.topLeft());
    return QRect(int(std::floor(topLeft.x() * *ratio)), int(std::floor(topLeft.y() * *ratio)),
                 int(std::lround(area.width() * *ratio)), int(std::lround(area.height() * *ratio)));
}

void WebViewCapture::copyFromFrame(QQuickWidget* widget) {
    if (!widget || watched_.isEmpty()) {
        return;
    }
    const QSize target = targetSize(widget);
    const QRect part = watched_ & QRect(QPoint(0, 0), target);
    QQuickWindow* window = widget->quickWindow();
    // Runs the commands recorded so far, so the frame is in the bound target.
    window->beginExternalCommands();
    if (QOpenGLContext* context = QOpenGLContext::currentContext(); context && !part.isEmpty()) {
        if (copy_.size() != part.size() || copy_.format() != QImage::Format_RGBA8888) {
            copy_ = QImage(part.size(), QImage::Format_RGBA8888);
        }
        // OpenGL counts rows from the bottom.
        context->functions()->glReadPixels(part.x(), target.height() - part.bottom() - 1,
                                           part.width(), part.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                                           copy_.bits());
        copyArea_ = part;
        copyOf_ = watched_;
        copyBottomUp_ = true;
        convertedCurrent_ = false;
    }
    window->endExternalCommands();
}

QImage WebViewCapture::fromCopy(const QRect& deviceArea, qreal ratio) {
    if (copy_.isNull() || copyOf_ != deviceArea) {
        return {};
    }
    if (!convertedCurrent_) {
        converted_ = placedInArea(
            (copyBottomUp_ ? copy_.mirrored() : copy_).convertToFormat(QImage::Format_RGB32),
            copyArea_.topLeft() - deviceArea.topLeft(), deviceArea.size(), ratio);
        convertedCurrent_ = true;
    }
    return converted_;
}

void WebViewCapture::watch(const QRect& area) {
    requested_ = area;
    QQuickWidget* widget = renderWidget();
    if (!widget || area.isEmpty()) {
        return;
    }
    qreal ratio = 1;
    const QRect device = deviceRect(widget, area, &ratio);
    if (device != watched_) {
        watched_ = device;
        copy_ = QImage();
        // A frame soon, so the area is copied before anyone asks for it.
        widget->quickWindow()->update();
    }
}

bool WebViewCapture::holdsCopyOf(const QRect& area) {
    QQuickWidget* widget = renderWidget();
    if (!widget || copy_.isNull()) {
        return false;
    }
    qreal ratio = 1;
    return copyOf_ == deviceRect(widget, area, &ratio);
}

QImage WebViewCapture::grab(const QRect& area) {
    lastSource_ = Source::None;
    QQuickWidget* widget = renderWidget();
    if (!widget || area.isEmpty()) {
        return {};
    }
    qreal ratio = 1;
    const QRect device = deviceRect(widget, area, &ratio);
    if (QImage latest = fromCopy(device, ratio); !latest.isNull()) {
        lastSource_ = Source::LatestFrame;
        return latest;
    }
    watched_ = device;
    copy_ = QImage();
    if (!renderCopy(widget)) {
        return {};
    }
    lastSource_ = Source::RenderedAgain;
    if (QImage copied = fromCopy(device, ratio); !copied.isNull()) {
        return copied;
    }
    return placedInArea(QImage(), QPoint(), device.size(), ratio);  // wholly outside the view
}

bool WebViewCapture::renderCopy(QQuickWidget* widget) {
    // The frame hook copies the area on the way when it can (OpenGL).
    const QImage full = widget->grabFramebuffer();
    if (full.isNull()) {
        return false;
    }
    const QRect part = watched_ & full.rect();
    if (!copy_.isNull() || part.isEmpty()) {
        return true;
    }
    // Kept until the scene changes, when the view cannot copy from its frames
    // (drawn in software: reading the picture it keeps is not possible from
    // outside, and each read would draw the whole view again).
    copy_ = full.copy(part);
    copyArea_ = part;
    copyOf_ = watched_;
    copyBottomUp_ = false;
    convertedCurrent_ = false;
    return true;
}

void WebViewCapture::copyOnceSettled() {
    QQuickWidget* widget = renderWidget();
    if (!widget || !widget->isVisible() || watched_.isEmpty() || !copy_.isNull()) {
        return;
    }
    QQuickWindow* scene = widget->quickWindow();
    scene->setProperty(kAheadProperty, true);
    const bool copied = renderCopy(widget);
    scene->setProperty(kAheadProperty, false);
    if (copied) {
        // Also in the form a read returns: the first conversion costs a few
        // milliseconds of its own.
        fromCopy(watched_, widget->devicePixelRatioF());
    }
}

}  // namespace ui
