#include "windread/glyph_line.h"
#include "windread/shapes.h"

#include <algorithm>
#include <cmath>

namespace windread {

std::optional<Pointing> arrowPointing(const Glyph& arrow) {
    // Vertical extent of the arrow in each column.
    std::vector<int> extent(std::size_t(arrow.width), 0);
    for (int x = 0; x < arrow.width; ++x) {
        extent[std::size_t(x)] = columnExtent(arrow, x);
    }
    const auto widest = std::max_element(extent.begin(), extent.end());
    const int peak = int(widest - extent.begin());
    const double top = *widest;
    // A tip: from the widest column the outline narrows step by step to little
    // at the end, still wide a third of the way there. A shaft's end drops at
    // once to the shaft's thickness; a triangle's base ends at its widest column.
    const auto tipward = [&](int step) {
        const int end = step > 0 ? arrow.width - 1 : 0;
        const int length = std::abs(end - peak);
        if (length < 2 || extent[std::size_t(end)] > std::max(2.0, 0.3 * top)) {
            return false;
        }
        for (int i = 1; i <= length; ++i) {
            if (extent[std::size_t(peak + step * i)] >
                extent[std::size_t(peak + step * (i - 1))] + 1) {
                return false;
            }
        }
        return extent[std::size_t(peak + step * (length / 3))] >= 0.5 * top;
    };
    const bool right = tipward(1);
    const bool left = tipward(-1);
    if (right == left) {
        return std::nullopt;
    }
    return right ? Pointing::Right : Pointing::Left;
}

}  // namespace windread
