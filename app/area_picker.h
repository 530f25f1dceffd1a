#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

#include <optional>

class QPushButton;

namespace app {

// Marks where the game shows its wind, on a still picture of the game view: a
// drag draws the rectangle, which stays shown until the next drag; OK (Return)
// takes it, Cancel (Escape) leaves the area as it was. The picture is shown
// smaller where the screen has no room for it; the area is in the picture's own
// (game view) pixels either way.
class AreaPicker : public QDialog {
    Q_OBJECT
public:
    AreaPicker(const QImage& picture, std::optional<QRect> current, QWidget* owner);

    // The rectangle drawn, inside the picture; nothing before a drag.
    std::optional<QRect> area() const { return area_; }
    // The picture's widget, and the scale it is shown at; for tests.
    QWidget* pictureWidget() const { return picture_; }
    double shownScale() const { return scale_; }

    // A rectangle from one corner to the other, in the picture's pixels, kept
    // inside it. Tests drive the drag through here as well as through the mouse.
    void setArea(const QRect& area);

private:
    friend class AreaPickerPicture;
    QImage image_;
    QWidget* picture_ = nullptr;
    QPushButton* ok_ = nullptr;
    double scale_ = 1.0;
    std::optional<QRect> area_;
};

}  // namespace app
