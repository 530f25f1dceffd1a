#pragma once

// Overlay-sized captures (315 x 120) for measuring the scan pass.
#include <random>

#include "locator/scan_pass.h"
#include "support/pixel_image.h"

namespace scan_bench {

using scan_testing::PixelImage;

// Terrain-like noise with the minimap's border lines, the white screen frame in
// light grey, and a few player and target dots.
inline PixelImage minimapScene() {
    PixelImage c(315, 120);
    std::mt19937 rng(7);
    for (std::uint32_t& p : c.pixels) {
        const std::uint32_t g = 40 + rng() % 120;
        p = 0xff000000u | (g / 2) << 16 | g << 8 | (g / 3);
    }
    // Scattered single pixels of the scan's colours, as anti-aliasing leaves them.
    const std::int32_t colours[] = {locator::kDarkGrey, locator::kLightGrey, locator::kBlue,
                                    locator::kRed};
    for (int k = 0; k < 200; ++k) {
        c.set(int(rng() % 315), int(rng() % 120), colours[k % 4]);
    }
    // The tests' minimap, with its border's top and bottom rows and more dots.
    scan_testing::drawMinimap(c);
    c.rect(12, 0, 291, 1, locator::kDarkGrey);
    c.rect(12, 119, 291, 1, locator::kDarkGrey);
    c.rect(90, 80, 3, 3, locator::kBlue);
    c.rect(40, 20, 3, 3, locator::kRed);
    c.rect(220, 15, 3, 3, locator::kRed);
    return c;
}

inline PixelImage plainScene() {
    PixelImage c(315, 120);
    std::mt19937 rng(9);
    for (std::uint32_t& p : c.pixels) {
        const std::uint32_t g = 40 + rng() % 120;
        p = 0xff000000u | (g / 2) << 16 | g << 8 | (g / 3);
    }
    return c;
}

}  // namespace scan_bench
