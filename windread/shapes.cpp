/*
 * Turns raw pixels into separate shapes of ink for the layout code. The picture is first reduced
 * to grey, then each pixel is rated from 0 at the median grey to 1 at the lightest or darkest grey
 * present, and a flood fill gathers connected pixels of high level into glyphs. Light and dark
 * text are rated in separate passes; empty levels mean that the pass has too little contrast to
 * hold text. Shapes touching the picture's border are handed back apart from the whole ones.
 */
#include "windread/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace windread {
namespace {

// No wind display is larger; a larger picture is not read at all.
constexpr int kMaxSide = 4096;
// The least contrast between the text and what lies around it.
constexpr int kMinContrast = 48;

using Mask = std::vector<std::uint8_t>;

}  // namespace

GreyImage luminanceOf(const std::uint8_t* bits, int width, int height,
                      std::ptrdiff_t bytesPerLine) {
    GreyImage image;
    // The limit on the sides also keeps every pixel index within an int, which shapesOf relies on:
    // 4096 x 4096 is 16,777,216.
    if (bits == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        bytesPerLine < std::ptrdiff_t(width) * 4) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bits + y * bytesPerLine;
        for (int x = 0; x < width; ++x) {
            // Copied rather than read through a cast pointer, since the bytes need not be aligned
            // for a 32-bit value.
            std::uint32_t p;
            std::memcpy(&p, row + std::ptrdiff_t(x) * 4, sizeof p);
            const unsigned r = (p >> 16) & 0xffu, g = (p >> 8) & 0xffu, b = p & 0xffu;
            // The weights add up to 1000, so white comes out as exactly 255 and the result always
            // fits a byte.
            image.pixels[std::size_t(y) * width + x] =
                std::uint8_t((299 * r + 587 * g + 114 * b) / 1000);
        }
    }
    return image;
}

Levels textLevels(const GreyImage& image, bool light) {
    std::array<int, 256> histogram{};
    for (const std::uint8_t v : image.pixels) {
        ++histogram[v];
    }
    // The median stands for the background, which holds as long as the text covers less than half
    // of the picture.
    const std::size_t half = image.pixels.size() / 2;
    std::size_t seen = 0;
    int median = 0;
    for (; median < 255; ++median) {
        seen += std::size_t(histogram[median]);
        if (seen > half) {
            break;
        }
    }
    int extreme = light ? 255 : 0;
    // Walks inwards to the outermost grey that occurs, even if only one pixel has it. The picture
    // must have at least one pixel, or no filled bin would stop the walk.
    while (histogram[extreme] == 0) {
        extreme += light ? -1 : 1;
    }
    if (std::abs(extreme - median) < kMinContrast) {
        return {};
    }
    Levels levels(image.pixels.size());
    const float span = float(extreme - median);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // For dark text both the difference and the span are negative, so the ratio still rises
        // towards the text: with median 200 and extreme 40, a pixel of 120 gives 0.5, and one of
        // 230 falls below zero and is clamped to 0.
        levels[i] = std::clamp(float(image.pixels[i] - median) / span, 0.0f, 1.0f);
    }
    return levels;
}

std::vector<Glyph> shapesOf(const Levels& levels, int width, int height, float reach,
                            std::vector<Glyph>* atEdge) {
    Mask mask(levels.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        mask[i] = levels[i] > 0.5f;
    }
    // -1 marks a pixel that no shape has claimed; otherwise the label is the shape's index in
    // `shapes`.
    std::vector<int> label(mask.size(), -1);
    std::vector<Glyph> shapes;
    std::vector<int> stack;
    std::vector<int> members;
    for (int start = 0; start < int(mask.size()); ++start) {
        if (!mask[std::size_t(start)] || label[std::size_t(start)] >= 0) {
            continue;
        }
        const int id = int(shapes.size());
        members.clear();
        stack.assign(1, start);
        // Labelled when pushed, not when popped, so that a pixel enters the stack and `members`
        // only once.
        label[std::size_t(start)] = id;
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        bool edge = false;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            members.push_back(p);
            const int x = p % width;
            const int y = p / width;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
            // A shape on the border may be cut off by it, so one such pixel marks the whole shape.
            edge = edge || x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // Diagonal neighbours count as connected, which keeps thin slanted strokes in one
            // piece.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                        continue;
                    }
                    const int q = ny * width + nx;
                    // A shape grows through fainter pixels than it starts on,
                    // so that a thin stroke dimmed by its outline holds together.
                    if (levels[std::size_t(q)] > reach && label[std::size_t(q)] < 0) {
                        label[std::size_t(q)] = id;
                        stack.push_back(q);
                    }
                }
            }
        }
        Glyph g;
        g.left = x0;
        g.top = y0;
        g.width = x1 - x0 + 1;
        g.height = y1 - y0 + 1;
        // An edge shape's mask stays empty, and the sorting at the end tells the two kinds apart
        // by that.
        if (!edge) {
            g.mask.assign(std::size_t(g.width) * g.height, 0);
            g.ink.assign(g.mask.size(), 0.0f);
            for (const int p : members) {
                g.mask[std::size_t(p / width - y0) * g.width + (p % width - x0)] = 1;
            }
            // The shape's own pixels and its neighbours keep their level: the
            // smooth edge the text was drawn with.
            for (int y = y0; y <= y1; ++y) {
                // Only the bounding box is visited, so faint pixels just outside it are not kept.
                for (int x = x0; x <= x1; ++x) {
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy) {
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                                   label[std::size_t(ny * width + nx)] == id;
                        }
                    }
                    if (near) {
                        g.ink[std::size_t(y - y0) * g.width + (x - x0)] =
                            levels[std::size_t(y * width + x)];
                    }
                }
            }
        }
        shapes.push_back(std::move(g));  // kept even at the edge: labels index them
    }
    // The shapes come out in the order the scan met them, row by row from the top, not from left
    // to right.
    std::vector<Glyph> inside;
    for (Glyph& g : shapes) {
        if (!g.mask.empty()) {
            inside.push_back(std::move(g));
        } else {
            atEdge->push_back(std::move(g));  // its box only
        }
    }
    return inside;
}

// Measures from the first inked row to the last, gaps included: ink in rows 2 and 9 alone gives 8.
// A column through a digit's hollow middle thus still counts as tall, which is how
// splitLeadingMinus tells it from a bar. An empty column gives 0.
int columnExtent(const Glyph& glyph, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < glyph.height; ++y) {
        if (glyph.at(x, y)) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

}  // namespace windread
