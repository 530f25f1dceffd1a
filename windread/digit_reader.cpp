/*
 * Resamples glyphs to a chosen height, either as ink fractions in a fixed box or as a grey picture
 * with dark ink on white. Every resampling goes through one bilinear sampler, which prefers a
 * glyph's graded ink and falls back to its on/off mask. One picture keeps a line's own layout, the
 * other sets digits side by side at equal height. A separate helper reconciles two optional
 * readings of the numbers.
 */
#include "windread/digit_reader.h"

#include <algorithm>
#include <cmath>

namespace windread {
namespace {

// Fraction of the glyph's pixel (x, y) that lies on its shape, sampled with its
// neighbours so that edges come out smooth rather than blocky.
float sample(const Glyph& g, double x, double y) {
    // Pixel centres lie at half coordinates: x = 0.5 gives fx = 0 and reads column 0 alone, while
    // x = 1.0 mixes columns 0 and 1 equally.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const double ax = fx - x0;
    const double ay = fy - y0;
    const auto on = [&](int px, int py) {
        // Neighbours outside the glyph count as blank, so its border fades out and no index leaves
        // the arrays.
        if (px < 0 || py < 0 || px >= g.width || py >= g.height) {
            return 0.0;
        }
        const std::size_t i = std::size_t(py) * g.width + px;
        return g.ink.empty() ? double(g.mask[i]) : double(g.ink[i]);
    };
    return float((1 - ay) * ((1 - ax) * on(x0, y0) + ax * on(x0 + 1, y0)) +
                 ay * ((1 - ax) * on(x0, y0 + 1) + ax * on(x0 + 1, y0 + 1)));
}

}  // namespace

std::vector<float> coverage(const Glyph& glyph, int width, int height) {
    std::vector<float> out(std::size_t(width) * height, 0.0f);
    if (glyph.height <= 0 || glyph.width <= 0) {
        return out;
    }
    const double scale = double(height) / glyph.height;
    // Height sets the scale; a glyph too wide for the box is squeezed sideways only, a narrower
    // one is centred. A 4x10 glyph in a 16x20 box gets scale 2, width 8 and offset 4, filling
    // columns 4 to 11.
    const double scaledWidth = std::min<double>(width, glyph.width * scale);
    const double xScale = scaledWidth / glyph.width;
    const double offset = (width - scaledWidth) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double gx = (x + 0.5 - offset) / xScale;
            if (gx < 0 || gx > glyph.width) {
                continue;
            }
            out[std::size_t(y) * width + x] = sample(glyph, gx, (y + 0.5) / scale);
        }
    }
    return out;
}

GreyImage cleanLine(const GlyphLine& line, int height) {
    GreyImage image;
    if (line.parts.empty() || line.digitHeight <= 0) {
        return image;
    }
    // The text's box in the picture, and its ink there.
    int left = line.parts.front().left, top = line.parts.front().top;
    int right = left, bottom = top;
    for (const Glyph& g : line.parts) {
        left = std::min(left, g.left), top = std::min(top, g.top);
        right = std::max(right, g.right()), bottom = std::max(bottom, g.bottom());
    }
    Glyph text;
    text.width = right - left;
    text.height = bottom - top;
    text.mask.assign(std::size_t(text.width) * text.height, 0);
    text.ink.assign(text.mask.size(), 0.0f);
    for (const Glyph& g : line.parts) {
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const std::size_t at =
                    std::size_t(g.top - top + y) * text.width + (g.left - left + x);
                const std::size_t from = std::size_t(y) * g.width + x;
                // Boxes of parts may overlap, so values are merged: a blank pixel of one part must
                // not erase another's ink.
                text.mask[at] = text.mask[at] | g.mask[from];
                text.ink[at] =
                    std::max(text.ink[at], g.ink.empty() ? float(g.mask[from]) : g.ink[from]);
            }
        }
    }
    // Scaled by the digits' height, not the text's: with digitHeight 10, text 12 high and height
    // 20, the text becomes 24 high and the image 44 with its margins.
    const double scale = double(height) / line.digitHeight;
    const int width = std::max(1, int(std::lround(text.width * scale)));
    const int tall = std::max(1, int(std::lround(text.height * scale)));
    const int margin = height / 2;
    image.width = width + 2 * margin;
    image.height = tall + 2 * margin;
    image.pixels.assign(std::size_t(image.width) * image.height, 255);
    for (int y = 0; y < tall; ++y) {
        for (int x = 0; x < width; ++x) {
            const float ink = sample(text, (x + 0.5) / scale, (y + 0.5) / scale);
            // Ink must stay within 0 to 1 to fit the byte: 1 gives 0 (black), 0 gives 255 (white).
            image.pixels[std::size_t(y + margin) * image.width + x + margin] =
                std::uint8_t(std::lround(255 * (1 - ink)));
        }
    }
    return image;
}

// Only two differing readings cancel out; a lone reading is passed on unconfirmed, and two missing
// ones give none.
std::optional<std::vector<int>> agreed(const std::optional<std::vector<int>>& first,
                                       const std::optional<std::vector<int>>& second) {
    if (first && second && *first != *second) {
        return std::nullopt;
    }
    return first ? first : second;
}

GreyImage cleanDigits(const std::vector<Glyph>& digits, int height) {
    const int margin = height / 2;
    const int gap = height / 3;
    std::vector<int> widths;
    int total = 2 * margin;
    for (const Glyph& g : digits) {
        // Each digit is scaled by its own height, which must be above zero. A 5x10 glyph at height
        // 24 becomes 12 wide.
        widths.push_back(std::max(1, int(std::lround(double(g.width) * height / g.height))));
        total += widths.back() + gap;
    }
    GreyImage image;
    image.width = total;
    image.height = height + 2 * margin;
    image.pixels.assign(std::size_t(image.width) * image.height, 255);
    int left = margin;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::vector<float> ink = coverage(digits[i], widths[i], height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < widths[i]; ++x) {
                image.pixels[std::size_t(y + margin) * image.width + left + x] =
                    std::uint8_t(std::lround(255 * (1 - ink[std::size_t(y) * widths[i] + x])));
            }
        }
        // Must advance by the same step that was summed into the total, or columns would run past
        // the row.
        left += widths[i] + gap;
    }
    return image;
}

}  // namespace windread
