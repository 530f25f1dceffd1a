#pragma once

#include <QWidget>

namespace platform {
class Canvas;
}

namespace app {

// The small translucent window over the game's minimap. Owned by MainWindow: it
// stays in front of it and closes with it; it has no frame, no taskbar entry and
// never takes the keyboard focus, so clicks on it leave the game view focused.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{315, 120};
    static constexpr double kOpacity = 100.0 / 255.0;

    explicit OverlayWindow(QWidget* owner);
    platform::Canvas* canvas() const { return canvas_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::Canvas* canvas_ = nullptr;
};

// The overlay's outline: a rectangle whose corners are rounded with a d × d
// ellipse, d = min(width / 5, height / 5) in whole pixels.
int outlineCornerDiameter(QSize size);
QRegion roundedOutline(QSize size);

}  // namespace app
