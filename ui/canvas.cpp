#include "ui/canvas.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ui {

namespace {

// `image` at `size`: its content kept at the top-left corner, new area white.
QImage resized(const QImage& image, QSize size) {
    if (image.size() == size) {
        return image;
    }
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    if (!image.isNull() && !out.isNull()) {
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
    return out;
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    // Every repaint covers the whole widget from the retained image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        parent->installEventFilter(this);
    }
    fitToWindow();
}

void Canvas::clear() {
    fitToWindow();
    image_.fill(Qt::white);
    update();
}

void Canvas::drawPicture(const QByteArray& gif, int x, int y) {
    fitToWindow();
    const QImage& picture = opaquePicture(gif);
    if (picture.isNull() || image_.isNull()) {
        return;
    }
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, picture);
    painter.end();
    update();
}

QImage Canvas::image() const {
    return resized(image_, canvasSize());
}

void Canvas::setOpacity(qreal opacity) {
    opacity_ = opacity;
    // A translucent canvas lets what lies below show through.
    setAttribute(Qt::WA_OpaquePaintEvent, opacity_ >= 1.0);
    update();
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawImage(event->rect(), image_, event->rect());
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    // The pixel under the pointer, also when the position has a fraction.
    const int x = static_cast<int>(std::floor(event->position().x()));
    const int y = static_cast<int>(std::floor(event->position().y()));
    if (event->button() == Qt::LeftButton) {
        emit leftPressed(x, y);
    } else if (event->button() == Qt::RightButton) {
        emit rightPressed(x, y);
    }
    event->accept();
}

void Canvas::resizeEvent(QResizeEvent* event) {
    fitToWindow();
    QWidget::resizeEvent(event);
}

bool Canvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        fitToWindow();
    }
    return QWidget::eventFilter(watched, event);
}

// A hidden window receives its resize event only when shown, but its size is
// already current: reading it here keeps what is drawn while hidden from being
// clipped to an old size.
QSize Canvas::canvasSize() const {
    return parentWidget() ? parentWidget()->size() : size();
}

void Canvas::fitToWindow() {
    if (QWidget* window = parentWidget(); window && geometry() != window->rect()) {
        setGeometry(window->rect());
    }
    image_ = resized(image_, canvasSize());
}

const QImage& Canvas::opaquePicture(const QByteArray& gif) {
    auto it = pictures_.find(gif);
    if (it == pictures_.end()) {
        // Qt's GIF reader keeps the colour-table colour of the transparent index
        // and only sets alpha to zero there, so dropping alpha draws that colour.
        QImage decoded = QImage::fromData(gif, "GIF");
        if (!decoded.isNull()) {
            decoded = decoded.convertToFormat(QImage::Format_RGB32);
        }
        it = pictures_.insert(gif, decoded);
    }
    return it.value();
}

}  // namespace ui
