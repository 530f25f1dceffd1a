#pragma once

#include <optional>
#include <vector>

#include "windread/glyph_line.h"

namespace windread {

// Names the digits of a display, left to right. Nothing when it is not sure of
// every one of them: a wrong wind costs a shot, an unread one only a keystroke.
class DigitReader {
public:
    virtual ~DigitReader() = default;
    virtual std::optional<std::vector<int>> read(const GlyphLine& line) = 0;
};

// One result of two reads of the same digits: a read where only one read, and
// where both did, their read if they agree; nothing if they differ.
std::optional<std::vector<int>> agreed(const std::optional<std::vector<int>>& first,
                                       const std::optional<std::vector<int>>& second);

// A grey picture (white paper, black ink) of the display's text alone (its
// `parts`: no arrow, no background), scaled so that its digits are `height`
// pixels tall, with their smooth edges, inside a white margin: the clean line an
// OCR engine reads best.
GreyImage cleanLine(const GlyphLine& line, int height);

// The digits alone, each scaled to `height` pixels, side by side a third of that
// apart: the same digits without the point and the sign to go by.
GreyImage cleanDigits(const std::vector<Glyph>& digits, int height);

// A glyph's coverage scaled into a box `width` x `height` (fractions 0..1), kept
// in proportion and centred across.
std::vector<float> coverage(const Glyph& glyph, int width, int height);

}  // namespace windread
