#include "windread/glyph_line.h"

#include "windread/shapes.h"

#include <algorithm>
#include <cmath>

namespace windread {
namespace {

// Shorter shapes are no digit, even at the smallest size a game uses.
constexpr int kMinDigitHeight = 5;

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

// The columns [from, to) of a glyph, as a glyph of its own, trimmed to its ink.
Glyph columnsOf(const Glyph& g, int from, int to) {
    int top = g.height, bottom = -1;
    for (int y = 0; y < g.height; ++y) {
        for (int x = from; x < to; ++x) {
            if (g.at(x, y)) {
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    Glyph part;
    part.left = g.left + from;
    part.top = g.top + top;
    part.width = to - from;
    part.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = from; x < to; ++x) {
            const std::size_t i = std::size_t(y) * g.width + x;
            part.mask.push_back(g.mask[i]);
            part.ink.push_back(g.ink.empty() ? float(g.mask[i]) : g.ink[i]);
        }
    }
    return part;
}

// A minus drawn into the digit after it (tight kerning, a heavy face): a bar at
// the shape's left, then the digit. Split at the first column thicker than the
// bar; whether the bar is a minus, the layout decides as for any shape. Nothing
// when the shape is a bar throughout.
std::optional<std::pair<Glyph, Glyph>> splitLeadingMinus(const Glyph& g) {
    if (g.height < kMinDigitHeight || g.width <= g.height) {
        return std::nullopt;
    }
    std::vector<int> spans;  // of the bar's columns so far
    int cut = -1;
    for (int x = 0; x < g.width && cut < 0; ++x) {
        const int span = columnExtent(g, x);
        // The bar's thickness: the middle of its columns' once it has a few (its
        // end may be slanted or thinner, and the digit's curve grows out of it a
        // column at a time).
        std::vector<int> sorted = spans;
        std::sort(sorted.begin(), sorted.end());
        const int thickness = sorted.size() < 3 ? g.height : sorted[sorted.size() / 2];
        const bool bar = span > 0 && span <= std::max(thickness + 1, int(1.5 * thickness));
        if (bar) {
            spans.push_back(span);
        } else {
            cut = x;  // the digit, or where the bar meets it
        }
    }
    if (cut < 0) {
        return std::nullopt;  // a bar throughout
    }
    return std::make_pair(columnsOf(g, 0, cut), columnsOf(g, cut, g.width));
}

std::optional<GlyphLine> layOutShapes(const std::vector<Glyph>& shapes,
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
    // On the digits' line, no further than a digit and a half from them.
    const auto besideDigits = [&](const Glyph& c) {
        return c.bottom() > top && c.top < bottom && c.right() >= first.left - 1.5 * h &&
               c.left <= last.right() + 1.5 * h;
    };
    std::optional<std::size_t> arrowIndex;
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
            used[i] = true;
        } else if (c.height <= 0.3 * h && c.width >= 0.25 * h && c.width > c.height && midBand &&
                   gapBefore >= -1 && gapBefore <= h) {
            line.minus = true;
            line.parts.push_back(c);
            used[i] = true;
        } else if (c.height >= 0.35 * h && c.height <= 0.9 * h && isCross(c) && midBand &&
                   gapBefore >= -1 && gapBefore <= h) {
            line.plus = true;
            line.parts.push_back(c);
            used[i] = true;
        } else if (c.height >= 0.3 * h && c.width >= 1.2 * c.height && c.width >= 0.6 * h) {
            if (!line.arrow || c.width * c.height > line.arrow->width * line.arrow->height) {
                line.arrow = c;
                arrowIndex = i;
            }
        } else if (c.height >= 0.5 * h && besideDigits(c)) {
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
        for (const Glyph& c : atEdge) {
            if (besideDigits(c)) {
                return std::nullopt;
            }
        }
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Glyph& c = shapes[i];
            if (!used[i] && i != arrowIndex && (c.height >= 0.25 * h || c.width >= 0.25 * h) &&
                besideDigits(c)) {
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

// The shapes as found; where they give no display, once more with a minus split
// from the digit it runs into (a line arrow's shaft would split like one).
std::optional<GlyphLine> layOut(const std::vector<Glyph>& found, const std::vector<Glyph>& atEdge) {
    if (std::optional<GlyphLine> line = layOutShapes(found, atEdge)) {
        return line;
    }
    std::vector<Glyph> shapes;
    bool split = false;
    for (const Glyph& g : found) {
        if (const auto parts = splitLeadingMinus(g)) {
            shapes.push_back(parts->first);
            shapes.push_back(parts->second);
            split = true;
        } else {
            shapes.push_back(g);
        }
    }
    return split ? layOutShapes(shapes, atEdge) : std::nullopt;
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
                         [&](const Glyph& s) { return within(digit, s); })) {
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

}  // namespace windread
