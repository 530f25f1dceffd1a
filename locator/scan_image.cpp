#include "locator/scan_image.h"

#include <cstring>

namespace locator {

int ImageView::deviceIndex(int v, int limit) const {
    if (v < 0) {
        return -1;
    }
    // Qt never hands out a ratio that is not positive; treat one as 1 rather than
    // reading nonsense.
    const double r = ratio > 0.0 ? ratio : 1.0;
    const double d = static_cast<double>(v) * r;
    if (!(d < static_cast<double>(limit))) {
        return -1;
    }
    return static_cast<int>(d);
}

std::uint32_t ImageView::rawAt(int x, int y) const {
    if (bits == nullptr) {
        return 0;
    }
    const int dx = deviceIndex(x, width);
    const int dy = deviceIndex(y, height);
    if (dx < 0 || dy < 0) {
        return 0;
    }
    std::uint32_t p;
    std::memcpy(&p, bits + dy * bytesPerLine + std::ptrdiff_t(dx) * 4, sizeof p);
    return p;
}

}  // namespace locator
