#pragma once

#include <vector>

#include "windread/digit_reader.h"

namespace windread {

// The program's own reader: each digit is compared with glyphs it has been shown
// with their names (the player's own corrections, in the game's own look), and
// takes the name of the nearest. Sure when that one is near, and clearly nearer
// than the nearest glyph of another name.
class GlyphTemplates final : public DigitReader {
public:
    // The glyph's size after scaling: small enough to forgive a pixel's shift.
    static constexpr int kWidth = 12;
    static constexpr int kHeight = 16;
    // At most this many glyphs are kept; the oldest go first.
    static constexpr std::size_t kMaxGlyphs = 400;

    void learn(const Glyph& glyph, int digit);
    std::size_t size() const { return shapes_.size(); }
    std::optional<std::vector<int>> read(const GlyphLine& line) override;

private:
    struct Shape {
        int digit;
        float aspect;
        std::vector<float> ink;
    };
    std::vector<Shape> shapes_;
};

}  // namespace windread
