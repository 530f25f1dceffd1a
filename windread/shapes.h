#pragma once

#include <vector>

#include "windread/glyph_line.h"

// The text's pixels and their connected shapes, for the layout of a display.
namespace windread {

// For each pixel, how far it lies from the picture's typical (median) pixel toward
// the most extreme one on the text's side (light text, or dark), 0..1: text is
// what lies at least half-way. Empty when that side has too little contrast.
using Levels = std::vector<float>;
Levels textLevels(const GreyImage& image, bool light);

// The 8-connected shapes of the text: each starts on a pixel at least half-way and
// grows through pixels above `reach`. Shapes that touch the picture's edge are
// background the marked area cuts through: they go to `atEdge`, their box only.
std::vector<Glyph> shapesOf(const Levels& levels, int width, int height, float reach,
                            std::vector<Glyph>* atEdge);

// How many rows column `x` of a glyph spans, from its first ink to its last; 0
// when it has none.
int columnExtent(const Glyph& glyph, int x);

}  // namespace windread
