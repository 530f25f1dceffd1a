#pragma once

#include <QImage>
#include <QRect>

namespace ui {

// The pixels the program's game view shows in an area, read from the view's own
// rendering: widgets stacked over the view (the overlay) are not in it, and the
// window may be covered, moved or minimised.
//
// `area` is in logical screen coordinates, as the windows report their places.
// The image holds device pixels (Format_RGB32) with its devicePixelRatio set, and
// is as large as the area: its pixel (0, 0) is the area's top-left corner, and
// parts of the area outside the view are black. No view, an empty area or a
// failed read gives a null image.
class ViewCapture {
public:
    virtual ~ViewCapture() = default;
    virtual QImage grab(const QRect& area) = 0;
};

}  // namespace ui
