/*
 * Recognises digits by their nearest neighbour among remembered examples. Learning reduces a named
 * glyph to a small grid of ink coverage and its width-to-height ratio; reading reduces each digit
 * of the line the same way, so that the two can be measured cell by cell. One doubtful digit
 * leaves the whole line unread, and nothing is read until a glyph has been learned.
 */
#include "windread/glyph_templates.h"

#include <cmath>
#include <limits>

namespace windread {
namespace {

constexpr std::size_t kCells = std::size_t(GlyphTemplates::kWidth) * GlyphTemplates::kHeight;
// Mean squared difference per cell beyond which no glyph is the same digit.
constexpr float kMaxDistance = 0.06f;
// The nearest glyph of another digit must be at least this much further.
constexpr float kMargin = 1.5f;

float distance(const std::vector<float>& a, float aspectA, const std::vector<float>& b,
               float aspectB) {
    float sum = 0;
    for (std::size_t i = 0; i < kCells; ++i) {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    // Narrow and wide shapes (1 and 0) differ in their proportions too.
    const float shape = aspectA - aspectB;
    // The ratio term is not averaged over the cells, so it weighs heavily: a gap of 0.25 adds
    // 0.0625, which alone is past kMaxDistance.
    return sum / kCells + shape * shape;
}

float aspectOf(const Glyph& g) {
    return float(g.width) / float(g.height);
}

}  // namespace

void GlyphTemplates::learn(const Glyph& glyph, int digit) {
    if (digit < 0 || digit > 9 || glyph.height <= 0) {
        return;
    }
    // New glyphs go to the back, so the front one is the oldest.
    if (shapes_.size() == kMaxGlyphs) {
        shapes_.erase(shapes_.begin());
    }
    shapes_.push_back({digit, aspectOf(glyph), coverage(glyph, kWidth, kHeight)});
}

std::optional<std::vector<int>> GlyphTemplates::read(const GlyphLine& line) {
    const std::vector<Glyph>& digits = line.digits;
    if (digits.empty() || shapes_.empty()) {
        return std::nullopt;
    }
    std::vector<int> read;
    for (const Glyph& g : digits) {
        const std::vector<float> ink = coverage(g, kWidth, kHeight);
        const float aspect = aspectOf(g);
        // A digit never learned stays infinitely far, so it neither beats a learned one nor
        // narrows the margin.
        std::vector<float> nearest(10, std::numeric_limits<float>::infinity());
        for (const Shape& s : shapes_) {
            nearest[std::size_t(s.digit)] =
                std::min(nearest[std::size_t(s.digit)], distance(ink, aspect, s.ink, s.aspect));
        }
        int best = 0;
        for (int d = 1; d < 10; ++d) {
            if (nearest[std::size_t(d)] < nearest[std::size_t(best)]) {
                best = d;
            }
        }
        float second = std::numeric_limits<float>::infinity();
        for (int d = 0; d < 10; ++d) {
            if (d != best) {
                second = std::min(second, nearest[std::size_t(d)]);
            }
        }
        // With the nearest at 0.02, another digit closer than 0.03 leaves the line unread.
        if (!(nearest[std::size_t(best)] <= kMaxDistance) ||
            second < kMargin * nearest[std::size_t(best)]) {
            return std::nullopt;
        }
        read.push_back(best);
    }
    return read;
}

}  // namespace windread
