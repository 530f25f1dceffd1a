#pragma once

#include <cstddef>
#include <cstdint>

namespace locator {

// Colour value of a pixel: red + 256 * green + 65536 * blue, 8-bit components.
// Pixels are 32-bit words laid out as 0xAARRGGBB (a Format_RGB32 image); alpha is
// ignored.
constexpr std::int32_t colourValue(std::uint32_t rgb32) {
    return static_cast<std::int32_t>(((rgb32 >> 16) & 0xffu) | (rgb32 & 0xff00u) |
                                     ((rgb32 & 0xffu) << 16));
}

// A read-only view of a captured image in overlay coordinates. The capture is in
// device pixels; the pixel at overlay position (x, y) is the device pixel at
// (floor(x * ratio), floor(y * ratio)). Reads outside the image, or with no image
// (bits == nullptr), give 0, the value of black.
struct ImageView {
    const std::uint8_t* bits = nullptr;  // first byte of device row 0
    int width = 0;                       // device pixels
    int height = 0;                      // device pixels
    std::ptrdiff_t bytesPerLine = 0;
    double ratio = 1.0;  // device pixels per overlay pixel

    // Device column (or row) that overlay column (or row) v maps to; -1 when that
    // lies outside [0, limit).
    int deviceIndex(int v, int limit) const;
    // Raw 32-bit word at overlay position (x, y); 0 outside.
    std::uint32_t rawAt(int x, int y) const;
    std::int32_t colourAt(int x, int y) const { return colourValue(rawAt(x, y)); }
};

}  // namespace locator
