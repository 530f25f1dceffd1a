#pragma once

#include <memory>
#include <string>

#include "windread/digit_reader.h"

namespace windread {

// Digits read by Tesseract's line recogniser from the clean line of the display's
// text, restricted to digits, the point and the signs. Sure when it reads the text
// as the shapes lay it out (as many digits, the point and the sign where they
// are), each character with at least `minConfidence` (0..100).
class TesseractReader final : public DigitReader {
public:
    // `dataDir` holds eng.traineddata; passed in, never taken from the
    // environment, so that a started program reads no model of anyone else's.
    // Check started() before reading: a missing model leaves it unable to read.
    TesseractReader(const std::string& dataDir, float minConfidence = 98.0f);
    ~TesseractReader() override;

    bool started() const;
    std::optional<std::vector<int>> read(const GlyphLine& line) override;

private:
    // The characters read, or nothing when one is below the confidence asked.
    std::optional<std::string> recognise(const GreyImage& image);

    struct Engine;
    std::unique_ptr<Engine> engine_;
    float minConfidence_;
};

}  // namespace windread
