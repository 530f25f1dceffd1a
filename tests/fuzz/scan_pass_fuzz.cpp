// The scan pass against a plain per-pixel reading of its rules, on images of any
// size, row padding, device pixel ratio and overlay area. The pixels live in a
// buffer of exactly the image's size, so a read outside it is an error under
// AddressSanitizer; the padding between rows holds scan colours, so a read of it
// as a pixel shows as a disagreement.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "locator/scan_pass.h"
#include "support/fuzz_support.h"

namespace {

using locator::ScanValues;

constexpr double kRatios[] = {1.0, 2.0, 1.5, 1.25, 0.5, 3.0, 0.75, 1.75};

// Raw words as a capture holds them: 0xAARRGGBB. The four colours, near misses
// that differ in one component, black and white.
constexpr std::uint32_t kPalette[] = {
    0x666666, 0x999999, 0x0033CC, 0xFF0000,  // dark, light grey, blue, red
    0x666667, 0x989999, 0x0034CC, 0xFF0001, 0x000000, 0xFFFFFF,
};

struct Image {
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerLine = 0;
    double ratio = 1.0;
    std::unique_ptr<std::uint8_t[]> bytes;  // exactly height * bytesPerLine
};

// Pixels come column by column in runs (a byte: colour in the low bits, run length
// in the high ones), so that vertical triples and blocks are common.
Image makeImage(fuzz_support::Input& in) {
    Image img;
    img.width = 1 + in.byte() % 40;
    img.height = 1 + in.byte() % 40;
    const int padding = in.byte() % 13;  // bytes, not always whole pixels
    img.ratio = kRatios[in.byte() % 8];
    const std::uint32_t alpha = (in.byte() & 1) ? 0xFF000000u : 0;
    img.bytesPerLine = std::ptrdiff_t(img.width) * 4 + padding;
    const std::size_t total = std::size_t(img.height) * std::size_t(img.bytesPerLine);
    img.bytes = std::make_unique<std::uint8_t[]>(total);
    const std::uint32_t blue = 0xFF0033CC;
    for (std::size_t i = 0; i < total; ++i) {
        img.bytes[i] = std::uint8_t(blue >> (8 * (i % 4)));
    }
    std::uint32_t colour = 0xFFFFFF;
    int run = 0;
    for (int x = 0; x < img.width; ++x) {
        for (int y = 0; y < img.height; ++y) {
            if (run == 0) {
                const std::uint8_t b = in.byte();
                colour = kPalette[(b & 15) % 10];
                run = 1 + (b >> 4);
            }
            --run;
            const std::uint32_t word = colour | alpha;
            std::memcpy(&img.bytes[std::size_t(y) * img.bytesPerLine + std::size_t(x) * 4], &word,
                        4);
        }
    }
    return img;
}

// The colour value at overlay position (x, y), straight from the buffer.
std::int32_t pixel(const Image& img, long long x, long long y) {
    if (x < 0 || y < 0) {
        return 0;
    }
    const double dx = double(x) * img.ratio;
    const double dy = double(y) * img.ratio;
    if (dx >= img.width || dy >= img.height) {
        return 0;
    }
    std::uint32_t word;
    std::memcpy(&word, &img.bytes[std::size_t(dy) * img.bytesPerLine + std::size_t(dx) * 4], 4);
    return locator::colourValue(word);
}

// Every position in order, every read through pixel(). Positions whose own pixel
// lies outside the image read black and pass no test, so the walk stops there
// rather than at a W or H of INT_MAX.
void referencePass(const Image& img, long long W, long long H, ScanValues& v) {
    const long long xEnd = std::min<long long>(W, (long long)(img.width / img.ratio) + 2);
    const long long yEnd = std::min<long long>(H, (long long)(img.height / img.ratio) + 2);
    const auto P = [&](long long x, long long y) { return pixel(img, x, y); };
    for (long long x = 0; x < xEnd; ++x) {
        for (long long y = 0; y < yEnd; ++y) {
            const std::int32_t p = P(x, y);
            if (p == locator::kDarkGrey && P(x, y + 1) == p && P(x, y + 2) == p) {
                (v.firstDarkX == 0 ? v.firstDarkX : v.lastDarkX) = std::int32_t(x);
            }
            if (p == locator::kLightGrey && P(x, y + 1) == p && P(x, y + 2) == p) {
                (v.firstLightX == 0 ? v.firstLightX : v.lastLightX) = std::int32_t(x);
            }
            const bool block = P(x, y + 1) == p && P(x + 1, y) == p && P(x + 1, y + 1) == p;
            if (v.playerX == 0 && p == locator::kBlue && block) {
                v.playerX = std::int32_t(x + 1);
                v.playerY = std::int32_t(y + 1);
            }
            if (v.targetX == 0 && p == locator::kRed && block) {
                v.targetX = std::int32_t(x + 1);
                v.targetY = std::int32_t(y + 1);
            }
        }
    }
}

int area(std::uint8_t b) {
    // Mostly around the image's overlay size; now and then far beyond it.
    return b == 255 ? INT_MAX : b == 254 ? 0 : b == 253 ? -1 : 1 + b % 100;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Input in(data, size);
    const int W = area(in.byte());
    const int H = area(in.byte());
    const Image img = makeImage(in);
    const locator::ImageView view(img.bytes.get(), img.width, img.height, img.bytesPerLine,
                                  img.ratio);
    FUZZ_CHECK(!view.isNull());
    // The view reads what the buffer holds.
    for (int y = -1; y <= img.height + 1; ++y) {
        FUZZ_CHECK(view.colourAt(y, y) == pixel(img, y, y));
    }

    // Two passes, the second continuing the first, as a scan runs them.
    ScanValues fast;
    ScanValues slow;
    for (int pass = 0; pass < 2; ++pass) {
        locator::scanPass(view, W, H, fast);
        referencePass(img, W, H, slow);
        FUZZ_CHECK(fast == slow);
    }
    return 0;
}
