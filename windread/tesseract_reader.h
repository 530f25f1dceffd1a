#pragma once

#include <memory>
#include <string>

#include "windread/digit_reader.h"

namespace windread {

// Digits read by Tesseract's line recogniser from the clean line of the display's
// text, restricted to digits, the point and the signs. Sure when it reads the text
// as the shapes lay it out (as many digits, the point and the sign where they
// are), each digit with at least `minConfidence` (0..100); the point, the signs and
// a 1 with at least kLowerConfidence.
class TesseractReader final : public DigitReader {
public:
    // `dataDir` holds eng.traineddata; passed in, never taken from the
    // environment, so that a started program reads no model of anyone else's.
    // Check started() before reading: a missing model leaves it unable to read.
    TesseractReader(const std::string& dataDir, float minConfidence = 95.0f);

    // What needs less: the point and the signs the layout found, and a 1, which
    // Tesseract names with less confidence than any other digit when right.
    static constexpr float kLowerConfidence = 80.0f;
    ~TesseractReader() override;

    bool started() const;
    std::optional<std::vector<int>> read(const GlyphLine& line) override;

private:
    struct Symbol {
        char character;
        float confidence;
    };
    struct Engine;
    // The characters `engine` reads, with its confidence in each.
    std::optional<std::vector<Symbol>> recognise(Engine& engine, const GreyImage& image);
    bool confident(const Symbol& symbol, const Glyph* glyph) const;
    // The digits of `read` when its other characters are `shape`'s ('d': a digit),
    // each confident enough; `glyphs` are the digits' shapes, in order.
    std::optional<std::vector<int>> digitsIn(const std::optional<std::vector<Symbol>>& read,
                                             const std::string& shape,
                                             const std::vector<Glyph>& glyphs) const;

    // One for the text as shown, one for the digits alone.
    std::unique_ptr<Engine> text_;
    std::unique_ptr<Engine> alone_;
    float minConfidence_;
};

}  // namespace windread
