#include "locator/scan_image.h"

#include <cstring>

namespace locator {

ImageView::ImageView(const std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine,
                     double ratio) {
    // Qt never hands out such a ratio; treat one as 1 rather than reading
    // nonsense. The bound also keeps the overlay extent of an image finite.
    ratio_ = (ratio >= 1.0 / kMaxRatio && ratio <= kMaxRatio) ? ratio : 1.0;
    const bool sane = bits != nullptr && width >= 0 && width <= kMaxSide && height >= 0 &&
                      height <= kMaxSide && bytesPerLine >= std::ptrdiff_t(width) * 4;
    if (!sane) {
        return;
    }
    bits_ = bits;
    width_ = width;
    height_ = height;
    bytesPerLine_ = bytesPerLine;
}

int ImageView::deviceIndex(int v, int limit) const {
    if (v < 0) {
        return -1;
    }
    const double d = static_cast<double>(v) * ratio_;
    if (!(d < static_cast<double>(limit))) {
        return -1;
    }
    return static_cast<int>(d);
}

std::uint32_t ImageView::rawAt(int x, int y) const {
    if (bits_ == nullptr) {
        return 0;
    }
    const int dx = deviceIndex(x, width_);
    const int dy = deviceIndex(y, height_);
    if (dx < 0 || dy < 0) {
        return 0;
    }
    std::uint32_t p;
    std::memcpy(&p, bits_ + dy * bytesPerLine_ + std::ptrdiff_t(dx) * 4, sizeof p);
    return p;
}

}  // namespace locator
