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
// (floor(x * ratio), floor(y * ratio)). Reads outside the image, or with no image,
// give 0, the value of black.
class ImageView {
public:
    // No window system hands out a capture wider or taller than this: screen
    // coordinates are 16-bit.
    static constexpr int kMaxSide = 1 << 15;
    // Nor one scaled further than this either way.
    static constexpr double kMaxRatio = 64.0;

    // No image: every read is black.
    ImageView() = default;
    // `bits` is the first byte of device row 0; rows lie `bytesPerLine` bytes
    // apart, each holding `width` 32-bit pixels. A description no capture can have
    // (no bits, a side below 0 or above kMaxSide, rows shorter than their pixels,
    // which includes any negative bytesPerLine) gives the view of no image instead.
    // A ratio outside 1 / kMaxRatio .. kMaxRatio, or not a number, counts as 1.
    ImageView(const std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine,
              double ratio = 1.0);

    const std::uint8_t* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::ptrdiff_t bytesPerLine() const { return bytesPerLine_; }
    double ratio() const { return ratio_; }
    bool isNull() const { return bits_ == nullptr; }

    // Device column (or row) that overlay column (or row) v maps to; -1 when that
    // lies outside [0, limit).
    int deviceIndex(int v, int limit) const;
    // Raw 32-bit word at overlay position (x, y); 0 outside.
    std::uint32_t rawAt(int x, int y) const;
    std::int32_t colourAt(int x, int y) const { return colourValue(rawAt(x, y)); }

private:
    const std::uint8_t* bits_ = nullptr;
    int width_ = 0;  // device pixels
    int height_ = 0;
    std::ptrdiff_t bytesPerLine_ = 0;
    double ratio_ = 1.0;  // device pixels per overlay pixel
};

}  // namespace locator
