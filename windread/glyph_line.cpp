#include "windread/glyph_line.h"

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
// Shorter shapes are no digit, even at the smallest size a game uses.
constexpr int kMinDigitHeight = 5;

using Mask = std::vector<std::uint8_t>;
using Levels = std::vector<float>;

// How far each pixel lies from the typical (median) pixel toward the most extreme
// one on the text's side, 0..1; text is what lies at least half-way. Empty when
// the text's side has too little contrast.
Levels textLevels(const GreyImage& image, bool light) {
    std::array<int, 256> histogram{};
    for (const std::uint8_t v : image.pixels) {
        ++histogram[v];
    }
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
    while (histogram[extreme] == 0) {
        extreme += light ? -1 : 1;
    }
    if (std::abs(extreme - median) < kMinContrast) {
        return {};
    }
    Levels levels(image.pixels.size());
    const float span = float(extreme - median);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i] = std::clamp(float(image.pixels[i] - median) / span, 0.0f, 1.0f);
    }
    return levels;
}

// The 8-connected shapes of a mask that do not touch the picture's edge: what
// touches it is background the marked area cuts through.
std::vector<Glyph> shapesOf(const Levels& levels, int width, int height, float reach,
                            std::vector<Glyph>* atEdge) {
    Mask mask(levels.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        mask[i] = levels[i] > 0.5f;
    }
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
            edge = edge || x == 0 || y == 0 || x == width - 1 || y == height - 1;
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
        if (!edge) {
            g.mask.assign(std::size_t(g.width) * g.height, 0);
            g.ink.assign(g.mask.size(), 0.0f);
            for (const int p : members) {
                g.mask[std::size_t(p / width - y0) * g.width + (p % width - x0)] = 1;
            }
            // The shape's own pixels and its neighbours keep their level: the
            // smooth edge the text was drawn with.
            for (int y = y0; y <= y1; ++y) {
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

// A plus sign: ink along the middle row and column, none in the four corners.
bool isCross(const Glyph& g) {
    if (g.width < 3 || g.height < 3 || g.width < 0.7 * g.height || g.width > 1.4 * g.height) {
        return false;
    }
    const int cw = std::max(1, g.width * 3 / 10);
    const int ch = std::max(1, g.height * 3 / 10);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const bool corner = (x < cw || x >= g.width - cw) && (y < ch || y >= g.height - ch);
            if (corner && g.at(x, y)) {
                return false;
            }
        }
    }
    const auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 0; x < g.width; ++x)
            n += g.at(x, y);
        return n;
    };
    const auto columnInk = [&](int x) {
        int n = 0;
        for (int y = 0; y < g.height; ++y)
            n += g.at(x, y);
        return n;
    };
    // The bars: a full row and a full column, away from the edges, and nothing
    // else (a 4 has both, and its slanted stroke besides).
    int row = -1, column = -1;
    for (int y = 1; y + 1 < g.height; ++y) {
        if (rowInk(y) >= g.width - 1 && (row < 0 || rowInk(y) > rowInk(row))) {
            row = y;
        }
    }
    for (int x = 1; x + 1 < g.width; ++x) {
        if (columnInk(x) >= g.height - 1 && (column < 0 || columnInk(x) > columnInk(column))) {
            column = x;
        }
    }
    if (row < 0 || column < 0) {
        return false;
    }
    const int reach = std::max(1, std::min(g.width, g.height) / 4);
    int stray = 0;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            stray += g.at(x, y) && std::abs(y - row) > reach && std::abs(x - column) > reach;
        }
    }
    return stray <= 1;
}

bool alignedWith(const Glyph& c, const Glyph& seed) {
    if (isCross(c)) {
        return false;
    }
    const double h = seed.height;
    return std::abs(c.height - seed.height) <= std::max(1.0, 0.15 * h) &&
           std::abs(c.top - seed.top) <= std::max(1.0, 0.2 * h) && c.width <= 1.0 * h;
}

// One or two digits of one height on one line, no further apart than a digit's
// height, as the longest such run among the shapes.
std::vector<std::size_t> digitRun(const std::vector<Glyph>& shapes) {
    std::vector<std::size_t> best;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const Glyph& seed = shapes[s];
        if (seed.height < kMinDigitHeight || !alignedWith(seed, seed)) {
            continue;
        }
        std::vector<std::size_t> run;
        for (std::size_t c = 0; c < shapes.size(); ++c) {
            if (alignedWith(shapes[c], seed)) {
                run.push_back(c);
            }
        }
        std::sort(run.begin(), run.end(),
                  [&](std::size_t a, std::size_t b) { return shapes[a].left < shapes[b].left; });
        // Only the stretch around the seed counts: shapes of the same height
        // further away are another text.
        const auto at = std::find(run.begin(), run.end(), s) - run.begin();
        std::ptrdiff_t first = at, last = at;
        const double gap = 1.8 * seed.height;
        while (first > 0 && shapes[run[first]].left - shapes[run[first - 1]].right() <= gap) {
            --first;
        }
        while (last + 1 < std::ptrdiff_t(run.size()) &&
               shapes[run[last + 1]].left - shapes[run[last]].right() <= gap) {
            ++last;
        }
        std::vector<std::size_t> stretch(run.begin() + first, run.begin() + last + 1);
        if (stretch.size() > best.size() || (stretch.size() == best.size() && !best.empty() &&
                                             seed.height > shapes[best.front()].height)) {
            best = std::move(stretch);
        }
    }
    return best;
}

bool overlaps(const Glyph& a, const Glyph& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

std::optional<GlyphLine> layOut(const std::vector<Glyph>& shapes,
                                const std::vector<Glyph>& atEdge) {
    const std::vector<std::size_t> run = digitRun(shapes);
    if (run.empty() || run.size() > 2) {
        return std::nullopt;
    }
    GlyphLine line;
    std::vector<bool> used(shapes.size(), false);
    for (const std::size_t i : run) {
        line.digits.push_back(shapes[i]);
        used[i] = true;
    }
    const Glyph& first = line.digits.front();
    const Glyph& last = line.digits.back();
    const double h = first.height;
    line.digitHeight = first.height;
    const int top = first.top;
    const int bottom = first.bottom();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (used[i]) {
            continue;
        }
        const Glyph& c = shapes[i];
        const double middle = c.top + c.height / 2.0;
        const bool midBand = middle >= top + 0.25 * h && middle <= top + 0.8 * h;
        const double gapBefore = first.left - c.right();
        if (line.digits.size() == 2 && c.width <= 0.45 * h && c.height <= 0.45 * h &&
            c.bottom() >= bottom - 0.3 * h && c.bottom() <= bottom + 0.2 * h &&
            c.left >= first.right() - 1 && c.right() <= last.left + 1) {
            if (line.point) {
                return std::nullopt;  // two points
            }
            line.point = true;
            line.parts.push_back(c);
        } else if (c.height <= 0.3 * h && c.width >= 0.25 * h && c.width > c.height && midBand &&
                   gapBefore >= -1 && gapBefore <= h) {
            line.minus = true;
            line.parts.push_back(c);
        } else if (c.height >= 0.35 * h && c.height <= 0.9 * h && isCross(c) && midBand &&
                   gapBefore >= -1 && gapBefore <= h) {
            line.plus = true;
            line.parts.push_back(c);
        } else if (c.height >= 0.3 * h && c.width >= 1.2 * c.height && c.width >= 0.6 * h) {
            // A wide shape around a digit is no arrow but an outline of the text
            // whose inner ring was taken for a digit.
            for (const Glyph& digit : line.digits) {
                if (overlaps(c, digit)) {
                    return std::nullopt;
                }
            }
            if (!line.arrow || c.width * c.height > line.arrow->width * line.arrow->height) {
                line.arrow = c;
            }
        } else if (c.height >= 0.5 * h && c.bottom() > top && c.top < bottom &&
                   c.right() >= first.left - 1.5 * h && c.left <= last.right() + 1.5 * h) {
            // A shape as large as a digit close to the digits that is none of the
            // display's parts: this is not a wind display as it was understood.
            return std::nullopt;
        }
    }
    if (line.digits.size() == 2 && !line.point) {
        return std::nullopt;  // 10 or more: past any wind
    }
    if (line.digits.size() == 1) {
        // A lone digit has no point to hold it to a display: text of its colour
        // beside it (a piece of the text, or the text run into the background at
        // the area's edge) may be the rest of a longer wind.
        const auto besideDigit = [&](const Glyph& c) {
            return c.bottom() > top && c.top < bottom && c.right() >= first.left - 1.5 * h &&
                   c.left <= last.right() + 1.5 * h;
        };
        for (const Glyph& c : atEdge) {
            if (besideDigit(c)) {
                return std::nullopt;
            }
        }
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Glyph& c = shapes[i];
            const bool part =
                used[i] || std::any_of(line.parts.begin(), line.parts.end(), [&](const Glyph& p) {
                    return p.left == c.left && p.top == c.top && p.width == c.width &&
                           p.height == c.height;
                });
            const bool isArrow =
                line.arrow && line.arrow->left == c.left && line.arrow->top == c.top;
            if (!part && !isArrow && (c.height >= 0.25 * h || c.width >= 0.25 * h) &&
                besideDigit(c)) {
                return std::nullopt;
            }
        }
    }
    if (line.minus && line.plus) {
        return std::nullopt;
    }
    line.parts.insert(line.parts.end(), line.digits.begin(), line.digits.end());
    std::sort(line.parts.begin(), line.parts.end(),
              [](const Glyph& a, const Glyph& b) { return a.left < b.left; });
    if (line.arrow) {
        line.pointing = arrowPointing(*line.arrow);
    }
    return line;
}

bool within(const Glyph& inner, const Glyph& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// Whether every digit of `inner` lies inside one of the other colour's shapes:
// a filled text inside its outline.
bool inside(const GlyphLine& inner, const std::vector<Glyph>& outerShapes) {
    for (const Glyph& digit : inner.digits) {
        if (std::none_of(outerShapes.begin(), outerShapes.end(),
                         [&](const Glyph& s) { return within(digit, s) && &s != &digit; })) {
            return false;
        }
    }
    return true;
}

// How many of a display's parts a line has, a digit counting double.
int completeness(const GlyphLine& line) {
    return 2 * int(line.digits.size()) + line.point + (line.minus || line.plus) +
           bool(line.pointing);
}

int digitArea(const GlyphLine& line) {
    int area = 0;
    for (const Glyph& g : line.digits) {
        area += g.width * g.height;
    }
    return area;
}

}  // namespace

GreyImage luminanceOf(const std::uint8_t* bits, int width, int height,
                      std::ptrdiff_t bytesPerLine) {
    GreyImage image;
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
            std::uint32_t p;
            std::memcpy(&p, row + std::ptrdiff_t(x) * 4, sizeof p);
            const unsigned r = (p >> 16) & 0xffu, g = (p >> 8) & 0xffu, b = p & 0xffu;
            image.pixels[std::size_t(y) * width + x] =
                std::uint8_t((299 * r + 587 * g + 114 * b) / 1000);
        }
    }
    return image;
}

std::optional<GlyphLine> findGlyphLine(const GreyImage& image, float reach) {
    if (image.width < 3 || image.height < 3) {
        return std::nullopt;
    }
    std::optional<GlyphLine> lines[2];
    std::vector<Glyph> shapes[2];
    for (const int side : {0, 1}) {
        const Levels levels = textLevels(image, side == 0);
        if (!levels.empty()) {
            std::vector<Glyph> atEdge;
            shapes[side] = shapesOf(levels, image.width, image.height, reach, &atEdge);
            lines[side] = layOut(shapes[side], atEdge);
        }
    }
    if (lines[0] && lines[1]) {
        // Outlined text gives a display both ways: the fill, and its outline (or
        // the outline's rings inside the fill's holes). The fill is the text: it
        // lies inside the outline, or is the larger where each lies in the other.
        const bool lightInside = inside(*lines[0], shapes[1]);
        const bool darkInside = inside(*lines[1], shapes[0]);
        if (lightInside && darkInside) {
            const int light = digitArea(*lines[0]);
            const int dark = digitArea(*lines[1]);
            if (light == dark) {
                return std::nullopt;
            }
            return light > dark ? lines[0] : lines[1];
        }
        if (lightInside != darkInside) {
            return lightInside ? lines[0] : lines[1];
        }
        // Otherwise pieces of an outline broken up by the background: far less of
        // a display than the text makes.
        const int light = completeness(*lines[0]);
        const int dark = completeness(*lines[1]);
        if (std::abs(light - dark) >= 2) {
            return light > dark ? lines[0] : lines[1];
        }
        return std::nullopt;
    }
    return lines[0] ? lines[0] : lines[1];
}

std::optional<Pointing> arrowPointing(const Glyph& arrow) {
    // Vertical extent of the arrow in each column.
    std::vector<int> extent(std::size_t(arrow.width), 0);
    for (int x = 0; x < arrow.width; ++x) {
        int y0 = -1, y1 = -1;
        for (int y = 0; y < arrow.height; ++y) {
            if (arrow.at(x, y)) {
                y0 = y0 < 0 ? y : y0;
                y1 = y;
            }
        }
        extent[std::size_t(x)] = y0 < 0 ? 0 : y1 - y0 + 1;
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
