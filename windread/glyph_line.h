#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace windread {

// A grey picture: one luminance byte per pixel, row after row.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Luminance of a 0xAARRGGBB picture (alpha ignored). A description no picture can
// have (no bits, a negative or oversized side, rows shorter than their pixels)
// gives an empty image.
GreyImage luminanceOf(const std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine);

// One connected shape of the text's colour, with its own pixels only.
struct Glyph {
    int left = 0;  // bounding box in the picture
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> mask;  // width * height, 1 where the shape is
    // width * height, how much of the text's colour each pixel has (0..1), on the
    // shape and the pixels next to it: its smooth edges, for the digit readers.
    std::vector<float> ink;

    bool at(int x, int y) const { return mask[std::size_t(y) * width + x] != 0; }
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

enum class Pointing { Left, Right };

// The parts of a wind display found in a picture: its digits from left to right,
// a decimal point after the first of two, a minus sign before them, an arrow.
struct GlyphLine {
    std::vector<Glyph> digits;
    // The digits with the point and the sign, left to right, in their places.
    std::vector<Glyph> parts;
    bool point = false;
    bool minus = false;
    bool plus = false;
    std::optional<Glyph> arrow;
    std::optional<Pointing> pointing;  // the arrow's, when it points clearly one way
    int digitHeight = 0;
};

// Splits a picture into the text's shapes and lays them out as a wind display:
// tries light text on darker pixels and dark text on lighter ones, and keeps the
// one way that gives a display of one or two digits. Nothing when neither or both
// do (the caller then knows nothing for sure).
//
// A shape starts on pixels at least half-way from the picture's typical pixel to
// the text's colour, and grows through pixels at least `reach` of the way (0.5:
// only those), which keeps a thin stroke dimmed by an outline whole but can also
// reach into a busy background.
std::optional<GlyphLine> findGlyphLine(const GreyImage& image, float reach = 0.5f);

// Which way an arrow's tip points: the end its outline narrows to steadily. Nothing
// when neither or both ends do.
std::optional<Pointing> arrowPointing(const Glyph& arrow);

}  // namespace windread
