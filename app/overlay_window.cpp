/*
 * Builds a frameless, translucent white tool window around a canvas, and cuts it to a rounded
 * outline recomputed from the current size whenever the window is resized or shown.
 */
#include "app/overlay_window.h"

#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>

#include "platform/canvas.h"
#include "platform/ui.h"

namespace app {

int outlineCornerDiameter(QSize size) {
    // Whole-pixel division: 315 × 120 gives min(63, 24) = 24, and a side under 5 pixels gives 0,
    // which leaves the corners square.
    return std::min(size.width() / 5, size.height() / 5);
}

QRegion roundedOutline(QSize size) {
    const int d = outlineCornerDiameter(size);
    QPainterPath path;
    // The call takes radii, so the diameter is halved; dividing by 2.0 keeps the half pixel of an
    // odd one, 25 giving 12.5.
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), d / 2.0, d / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

OverlayWindow::OverlayWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("OverlayWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setWindowOpacity(kOpacity);

    canvas_ = new platform::Canvas(this);
    canvas_->setObjectName(platform::controlName(platform::Control::OverlayCanvas));
    // No layout is set here, so resizing the window later does not resize the canvas with it.
    canvas_->setGeometry(0, 0, kSize.width(), kSize.height());
    resize(kSize);
}

void OverlayWindow::resizeEvent(QResizeEvent* event) {
    setMask(roundedOutline(event->size()));
    QWidget::resizeEvent(event);
}

void OverlayWindow::showEvent(QShowEvent* event) {
    // A hidden window gets its resize events only when shown; shape it here too.
    setMask(roundedOutline(size()));
    QWidget::showEvent(event);
}

}  // namespace app
