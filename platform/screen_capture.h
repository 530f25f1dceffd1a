#pragma once

#include <QImage>

namespace platform {

// Screen pixels of a rectangle. Coordinates are logical screen pixels; right and
// bottom are exclusive. The rectangle is first limited to the primary screen. The
// image holds device pixels (Format_RGB32) with its devicePixelRatio set, so its
// pixel (0, 0) is the screen pixel at the limited top-left corner. An empty
// rectangle or a failed grab gives a null image.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual QImage grab(int left, int top, int right, int bottom) = 0;
};

// Grabs from the primary screen's root window through Qt.
class QtScreenCapture : public ScreenCapture {
public:
    QImage grab(int left, int top, int right, int bottom) override;
};

}  // namespace platform
