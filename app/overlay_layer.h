#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "ui/qt_ui.h"

namespace ui {
class Canvas;
}

namespace app {

// The translucent layer over the game's minimap: a child of the main window,
// stacked over the game view's top-right corner. Qt composes its opacity and its
// rounded outline itself, so it looks the same with or without a compositing
// window manager, and it moves, minimises and restores with the main window. It
// keeps its docked place by itself (ui::dockedOverlayPos): over the same
// rows of the game view whatever the title bar (118 pixels below the main
// window's outer top under a 30-pixel one), right edges together, whatever its
// width. It never takes the keyboard focus, so clicks on it leave the game view
// focused.
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{315, 120};
    static constexpr double kOpacity = 100.0 / 255.0;

    // `gameView` is the main window's child that the overlay lies over.
    OverlayLayer(QWidget* mainWindow, QWidget* gameView);
    ui::Canvas* canvas() const { return canvas_; }
    // The layer's one control, its canvas.
    ui::ControlWidgets controls() const;

    // Where a scan looks: the docked place of the layer at its full width, in
    // logical screen coordinates.
    QRect scanArea() const;

signals:
    // The docked place changed (a new width, or the window manager's frame).
    void placed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void dock();

    ui::Canvas* canvas_ = nullptr;
    QPointer<QWidget> gameView_;
};

// The layer's outline: a rectangle whose corners are rounded with a d × d
// ellipse, d = min(width / 5, height / 5) in whole pixels.
int outlineCornerDiameter(QSize size);
QRegion roundedOutline(QSize size);

}  // namespace app
