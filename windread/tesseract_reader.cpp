#include "windread/tesseract_reader.h"

#include <future>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

// Of GCC's OpenMP runtime, the one Debian's Tesseract is built on; declared here,
// as a compiler's own omp.h may name another runtime's.
extern "C" void omp_set_max_active_levels(int levels);

namespace windread {

struct TesseractReader::Engine {
    tesseract::TessBaseAPI api;
    bool started = false;

    explicit Engine(const std::string& dataDir) {
        // Its diagnostics would go to the terminal on every read.
        api.SetVariable("debug_file", "/dev/null");
        started = api.Init(dataDir.c_str(), "eng", tesseract::OEM_LSTM_ONLY) == 0;
        if (started) {
            api.SetVariable("tessedit_char_whitelist", "0123456789.-+");
            api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        }
    }
    ~Engine() { api.End(); }
};

namespace {
// The digits' height in the clean line. Tesseract's line model scales every line
// to its own height, so this costs nothing either way; of 16 to 40 pixels, 20
// gives the most right reads on every corpus of looks.
constexpr int kLineHeight = 20;
}  // namespace

TesseractReader::TesseractReader(const std::string& dataDir, float minConfidence)
    : minConfidence_(minConfidence) {
    // Each engine's model takes a tenth of a second to load: both at once.
    std::future<std::unique_ptr<Engine>> alone =
        std::async(std::launch::async, [&] { return std::make_unique<Engine>(dataDir); });
    text_ = std::make_unique<Engine>(dataDir);
    alone_ = alone.get();
}

TesseractReader::~TesseractReader() = default;

bool TesseractReader::started() const {
    return text_->started && alone_->started;
}

std::optional<std::vector<TesseractReader::Symbol>> TesseractReader::recognise(
    Engine& engine, const GreyImage& image) {
    // Tesseract splits each line's network over a team of OpenMP threads, which
    // spin between the many short steps: a read as fast on one thread, three times
    // slower on two cores, and several cores busy beside the game for nothing. No
    // level of parallel work keeps every step on the thread that reads; the
    // setting is the thread's own, so each read makes it.
    omp_set_max_active_levels(0);
    tesseract::TessBaseAPI& api = engine.api;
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
    if (!started() || line.digits.empty()) {
        return std::nullopt;
    }
    // Read twice: the text as shown, and the digits alone. Each misses some the
    // other reads; a digit read differently is read by neither. The two run at
    // once, each on an engine of its own: a read takes the time of one.
    std::string shape = line.minus ? "-" : line.plus ? "+" : "";
    shape += line.digits.size() == 2 ? "d.d" : "d";
    const GreyImage digitsAlone = cleanDigits(line.digits, kLineHeight);
    std::future<std::optional<std::vector<Symbol>>> alone =
        std::async(std::launch::async, [&] { return recognise(*alone_, digitsAlone); });
    const std::optional<std::vector<int>> text =
        digitsIn(recognise(*text_, cleanLine(line, kLineHeight)), shape, line.digits);
    return agreed(text, digitsIn(alone.get(), std::string(line.digits.size(), 'd'), line.digits));
}

}  // namespace windread
