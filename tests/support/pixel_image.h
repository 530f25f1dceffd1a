#pragma once

#include <cstdint>
#include <vector>

#include "locator/scan_image.h"
#include "locator/scan_pass.h"

namespace scan_testing {

// A synthetic capture: 32-bit 0xffRRGGBB words, filled white. Colours are given
// as colour values (red + 256 * green + 65536 * blue).
struct PixelImage {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    PixelImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, 0xffffffffu) {}

    static std::uint32_t rawOf(std::int32_t colour) {
        return 0xff000000u |
               static_cast<std::uint32_t>(locator::colourValue(std::uint32_t(colour)));
    }
    void set(int x, int y, std::int32_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[std::size_t(y) * width + x] = rawOf(colour);
        }
    }
    void rect(int x, int y, int w, int h, std::int32_t colour) {
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                set(x + i, y + j, colour);
            }
        }
    }
    void vline(int x, int y, int length, std::int32_t colour) { rect(x, y, 1, length, colour); }

    // The same scene at s device pixels per pixel.
    PixelImage scaled(int s) const {
        PixelImage out(width * s, height * s);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                out.pixels[std::size_t(y) * out.width + x] =
                    pixels[std::size_t(y / s) * width + x / s];
            }
        }
        return out;
    }

    locator::ImageView view(double ratio = 1.0) const {
        return {reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height,
                std::ptrdiff_t(width) * 4, ratio};
    }
};

// The scan's four colours under short names, for scenes drawn by hand.
namespace colours {
inline constexpr std::int32_t kDark = locator::kDarkGrey;
inline constexpr std::int32_t kLight = locator::kLightGrey;
inline constexpr std::int32_t kBlue = locator::kBlue;
inline constexpr std::int32_t kRed = locator::kRed;
}  // namespace colours

// A minimap drawn over what `c` (315 x 120) holds: border lines in dark grey at
// columns 12 and 302, the white screen frame in light grey from column 120 to 189
// (width 69), the player at (150, 50) and the target at (260, 90), each a 3 x 3 dot.
inline void drawMinimap(PixelImage& c) {
    c.vline(12, 0, 120, locator::kDarkGrey);
    c.vline(302, 0, 120, locator::kDarkGrey);
    c.rect(120, 30, 70, 1, locator::kLightGrey);
    c.rect(120, 70, 70, 1, locator::kLightGrey);
    c.vline(120, 30, 41, locator::kLightGrey);
    c.vline(189, 30, 41, locator::kLightGrey);
    c.rect(150, 50, 3, 3, locator::kBlue);
    c.rect(260, 90, 3, 3, locator::kRed);
}

// That minimap on a plain `background`.
inline PixelImage minimapScene(std::int32_t background) {
    PixelImage c(315, 120);
    c.rect(0, 0, 315, 120, background);
    drawMinimap(c);
    return c;
}

}  // namespace scan_testing
