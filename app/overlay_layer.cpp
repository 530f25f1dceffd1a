/*
 * Keeps a round-cornered drawing layer in place over the game view, as a child of the main window.
 * Events filtered from both widgets and the layer's own resizes lead to dock(), which takes the
 * position from ui::dockedOverlayPos() and then emits placed().
 */
#include "app/overlay_layer.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>

#include "ui/canvas.h"
#include "ui/overlay_dock.h"
#include "ui/ui.h"

namespace app {
int outlineCornerDiameter(QSize size) {
    // For 100 x 60 this is min(20, 12) = 12. A side under 5 pixels gives 0, so square corners.
    return std::min(size.width() / 5, size.height() / 5);
}

QRegion roundedOutline(QSize size) {
    const int d = outlineCornerDiameter(size);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), d / 2.0, d / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

OverlayLayer::OverlayLayer(QWidget* mainWindow, QWidget* gameView)
    : QWidget(mainWindow), gameView_(gameView) {
    setObjectName(QStringLiteral("OverlayWindow"));
    setFocusPolicy(Qt::NoFocus);
    canvas_ = new ui::Canvas(this);
    canvas_->setObjectName(ui::controlName(ui::Control::OverlayCanvas));
    canvas_->setOpacity(kOpacity);
    canvas_->setGeometry(0, 0, kSize.width(), kSize.height());
    resize(kSize);
    raise();
    hide();
    mainWindow->installEventFilter(this);
    // Without a game view dock() returns early: the layer is never moved by it and placed() is not
    // emitted.
    if (gameView_) {
        gameView_->installEventFilter(this);
    }
    dock();
}

ui::ControlWidgets OverlayLayer::controls() const {
    return {{ui::Control::OverlayCanvas, canvas_}};
}

QRect OverlayLayer::scanArea() const {
    // The area is counted back from the layer's last pixel column: with that at x = 500 and a
    // kSize width of 200, it covers 301 to 500, even if the layer itself is narrower.
    const QPoint topRight = mapToGlobal(QPoint(width() - 1, 0));
    return QRect(topRight.x() - kSize.width() + 1, topRight.y(), kSize.width(), height());
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    // Moves and resizes of the main window come with any change of its frame;
    // the game view's own moves place the overlay anew as well.
    if ((watched == parentWidget() || (gameView_ && watched == gameView_)) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show)) {
        dock();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayLayer::resizeEvent(QResizeEvent* event) {
    setMask(roundedOutline(event->size()));
    QWidget::resizeEvent(event);
    dock();
}

void OverlayLayer::dock() {
    QWidget* main = parentWidget();
    if (!main || !gameView_) {
        return;
    }
    const QPoint place = ui::dockedOverlayPos(gameView_->geometry(), main->size(), size());
    if (place != pos()) {
        move(place);
    }
    // Emitted even when the position within the parent is unchanged, since a move of the main
    // window still shifts the layer on the screen and with it scanArea().
    emit placed();
}

}  // namespace app
