#include "windread/tesseract_reader.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace windread {

struct TesseractReader::Engine {
    tesseract::TessBaseAPI api;
    bool started = false;
};

namespace {
// The digits' height in the clean line. Tesseract's line model scales every line
// to its own height, so this costs nothing either way; of 16 to 40 pixels, 20
// gives the most right reads on every corpus of looks.
constexpr int kLineHeight = 20;
}  // namespace

TesseractReader::TesseractReader(const std::string& dataDir, float minConfidence)
    : engine_(std::make_unique<Engine>()), minConfidence_(minConfidence) {
    // Tesseract splits each line's network over a team of OpenMP threads, which
    // spin between the many short steps: a read as fast on one thread, three times
    // slower on two cores, and several cores busy beside the game for nothing. No
    // level of parallel work keeps every such step on the calling thread (this
    // is the runtime's setting for the whole program, which has no other use of
    // OpenMP).
    omp_set_max_active_levels(0);
    // Its diagnostics would go to the terminal on every read.
    engine_->api.SetVariable("debug_file", "/dev/null");
    engine_->started = engine_->api.Init(dataDir.c_str(), "eng", tesseract::OEM_LSTM_ONLY) == 0;
    if (engine_->started) {
        engine_->api.SetVariable("tessedit_char_whitelist", "0123456789.-+");
        engine_->api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    }
}

TesseractReader::~TesseractReader() {
    engine_->api.End();
}

bool TesseractReader::started() const {
    return engine_->started;
}

std::optional<std::vector<TesseractReader::Symbol>> TesseractReader::recognise(
    const GreyImage& image) {
    tesseract::TessBaseAPI& api = engine_->api;
    api.SetImage(image.pixels.data(), image.width, image.height, 1, image.width);
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0) {
        return std::nullopt;
    }
    std::vector<Symbol> read;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) {
        return std::nullopt;
    }
    do {
        const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!text) {
            continue;
        }
        // Restricted to single-byte characters: one each.
        for (const char* c = text.get(); *c != '\0'; ++c) {
            read.push_back({*c, it->Confidence(tesseract::RIL_SYMBOL)});
        }
    } while (it->Next(tesseract::RIL_SYMBOL));
    return read;
}

bool TesseractReader::confident(const Symbol& symbol, const Glyph* glyph) const {
    if (symbol.confidence >= minConfidence_) {
        return true;
    }
    // The point and the signs are the layout's already; a 1 is the digit Tesseract
    // is least sure of when right (a bare stroke).
    const bool lowerBar = symbol.character == '.' || symbol.character == '-' ||
                          symbol.character == '+' || (symbol.character == '1' && glyph != nullptr);
    return lowerBar && symbol.confidence >= kLowerConfidence;
}

std::optional<std::vector<int>> TesseractReader::digitsIn(
    const std::optional<std::vector<Symbol>>& read, const std::string& shape,
    const std::vector<Glyph>& glyphs) const {
    if (!read) {
        return std::nullopt;
    }
    std::vector<int> digits;
    std::string seen;
    for (const Symbol& s : *read) {
        const bool digit = s.character >= '0' && s.character <= '9';
        const Glyph* glyph =
            digit && digits.size() < glyphs.size() ? &glyphs[digits.size()] : nullptr;
        if (!confident(s, glyph)) {
            return std::nullopt;
        }
        if (digit) {
            digits.push_back(s.character - '0');
            seen += 'd';
        } else {
            seen += s.character;
        }
    }
    if (seen != shape) {
        return std::nullopt;
    }
    return digits;
}

std::optional<std::vector<int>> TesseractReader::read(const GlyphLine& line) {
    if (!engine_->started || line.digits.empty()) {
        return std::nullopt;
    }
    // Read twice: the text as shown, and the digits alone. Each misses some the
    // other reads; a digit read differently is read by neither.
    std::string shape = line.minus ? "-" : line.plus ? "+" : "";
    shape += line.digits.size() == 2 ? "d.d" : "d";
    const std::optional<std::vector<int>> text =
        digitsIn(recognise(cleanLine(line, kLineHeight)), shape, line.digits);
    const std::optional<std::vector<int>> alone =
        digitsIn(recognise(cleanDigits(line.digits, kLineHeight)),
                 std::string(line.digits.size(), 'd'), line.digits);
    return agreed(text, alone);
}

}  // namespace windread
