#include "ui/web_view_capture.h"

#include <QtQuickWidgets/private/qquickwidget_p.h>
#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineView>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace ui {
namespace {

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
                } else if (!watched_.isEmpty() && !hasCopy()) {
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
        dropCopy();
        const auto api =
            widget ? graphicsApiOf(widget->quickWindow()) : QSGRendererInterface::Unknown;
        if (api == QSGRendererInterface::OpenGL) {
            // Direct: the read must happen while the frame is still bound.
            frameHook_ = connect(
                widget->quickWindow(), &QQuickWindow::afterRenderPassRecording, this,
                [this] { copyFromFrame(hooked_); }, Qt::DirectConnection);
        } else if (api == QSGRendererInterface::Software) {
            // The widget renders on the window's thread into a picture it keeps;
            // once a frame is in it, the area is copied out.
            frameHook_ = connect(
                widget->quickWindow(), &QQuickWindow::afterRendering, this,
                [this] { copyFromPicture(hooked_); }, Qt::DirectConnection);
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

const QImage* WebViewCapture::keptPicture(QQuickWidget* widget) {
    if (!widget || graphicsApiOf(widget->quickWindow()) != QSGRendererInterface::Software) {
        return nullptr;
    }
    // Qt offers no public read of this picture: grabFramebuffer() draws the
    // whole scene again, which at scale 2 costs milliseconds per read.
    const QImage& picture = QQuickWidgetPrivate::get(widget)->softwareImage;
    return picture.size() == targetSize(widget) &&
                   picture.format() == QImage::Format_ARGB32_Premultiplied
               ? &picture
               : nullptr;
}

bool WebViewCapture::copyFromPicture(QQuickWidget* widget) {
    const QImage* picture = keptPicture(widget);
    if (!picture || watched_.isEmpty()) {
        return false;
    }
    // Straight into the form a read returns, in the buffer of the last copy: a
    // frame costs one pass over the area, and a read nothing.
    if (converted_.size() != watched_.size() || converted_.format() != QImage::Format_RGB32) {
        converted_ = QImage(watched_.size(), QImage::Format_RGB32);
        if (converted_.isNull()) {
            return false;
        }
    }
    converted_.setDevicePixelRatio(widget->devicePixelRatioF());
    const QRect part = watched_ & picture->rect();
    if (part != watched_) {
        converted_.fill(Qt::black);  // where the area reaches beyond the view
    }
    for (int row = 0; row < part.height(); ++row) {
        const auto* from =
            reinterpret_cast<const QRgb*>(picture->constScanLine(part.y() + row)) + part.x();
        auto* to = reinterpret_cast<QRgb*>(converted_.scanLine(part.y() - watched_.y() + row)) +
                   (part.x() - watched_.x());
        for (int x = 0; x < part.width(); ++x) {
            // As QImage converts to RGB32: opaque pixels as they are.
            const QRgb pixel = from[x];
            to[x] = qAlpha(pixel) == 255 ? pixel : 0xff000000u | qUnpremultiply(pixel);
        }
    }
    copy_ = QImage();
    copyOf_ = watched_;
    convertedCurrent_ = true;
    return true;
}

bool WebViewCapture::hasCopy() const {
    return !copyOf_.isEmpty() && (convertedCurrent_ || !copy_.isNull());
}

void WebViewCapture::dropCopy() {
    copy_ = QImage();
    copyOf_ = QRect();
    convertedCurrent_ = false;
}

QImage WebViewCapture::fromCopy(const QRect& deviceArea, qreal ratio) {
    if (!hasCopy() || copyOf_ != deviceArea) {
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
        dropCopy();
        if (!copyFromPicture(widget)) {
            // A frame soon, so the area is copied before anyone asks for it.
            widget->quickWindow()->update();
        }
    }
}

bool WebViewCapture::holdsCopyOf(const QRect& area) {
    QQuickWidget* widget = renderWidget();
    if (!widget || !hasCopy()) {
        return false;
    }
    qreal ratio = 1;
    return copyOf_ == deviceRect(widget, area, &ratio);
}

QImage WebViewCapture::drawView(const QRect& area) {
    if (!view_ || !view_->isVisible() || !view_->focusProxy() || area.isEmpty()) {
        return {};
    }
    static bool told = false;
    if (!std::exchange(told, true)) {
        std::fputs(
            "游戏区的绘制组件与本程序所知的不同（Qt 的内部实现变了），"
            "自动定位改为每次重新绘制游戏区，会慢一些。\n",
            stderr);
    }
    const qreal ratio = view_->devicePixelRatioF();
    const QRect inView(view_->mapFromGlobal(area.topLeft()), area.size());
    const QRect part = inView & view_->rect();
    QImage drawn = part.isEmpty() ? QImage() : view_->grab(part).toImage();
    lastSource_ = Source::ViewDrawn;
    const QPoint offset = (part.topLeft() - inView.topLeft()) * ratio;
    return placedInArea(
        drawn.convertToFormat(QImage::Format_RGB32), offset,
        QSize(std::lround(area.width() * ratio), std::lround(area.height() * ratio)), ratio);
}

QImage WebViewCapture::grab(const QRect& area) {
    lastSource_ = Source::None;
    QQuickWidget* widget = renderWidget();
    if (!widget) {
        return drawView(area);
    }
    if (area.isEmpty()) {
        return {};
    }
    qreal ratio = 1;
    const QRect device = deviceRect(widget, area, &ratio);
    if (QImage latest = fromCopy(device, ratio); !latest.isNull()) {
        lastSource_ = Source::LatestFrame;
        return latest;
    }
    watched_ = device;
    dropCopy();
    if (copyFromPicture(widget)) {
        lastSource_ = Source::LatestFrame;
    } else if (renderCopy(widget)) {
        lastSource_ = Source::RenderedAgain;
    } else {
        return {};
    }
    if (QImage copied = fromCopy(device, ratio); !copied.isNull()) {
        return copied;
    }
    return placedInArea(QImage(), QPoint(), device.size(), ratio);  // wholly outside the view
}

bool WebViewCapture::renderCopy(QQuickWidget* widget) {
    // The frame hook copies the area on the way when it can.
    const QImage full = widget->grabFramebuffer();
    if (full.isNull()) {
        return false;
    }
    const QRect part = watched_ & full.rect();
    if (hasCopy() || part.isEmpty()) {
        return true;
    }
    copy_ = full.copy(part);
    copyArea_ = part;
    copyOf_ = watched_;
    copyBottomUp_ = false;
    convertedCurrent_ = false;
    return true;
}

}  // namespace ui
