#include "windread/tesseract_reader.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace windread {

struct TesseractReader::Engine {
    tesseract::TessBaseAPI api;
    bool started = false;
};

namespace {
// The digits' height in the clean line: Tesseract's line model reads text of
// this size best; smaller loses detail, larger only costs time.
constexpr int kLineHeight = 40;
}  // namespace

TesseractReader::TesseractReader(const std::string& dataDir, float minConfidence)
    : engine_(std::make_unique<Engine>()), minConfidence_(minConfidence) {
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

std::optional<std::string> TesseractReader::recognise(const GreyImage& image) {
    tesseract::TessBaseAPI& api = engine_->api;
    api.SetImage(image.pixels.data(), image.width, image.height, 1, image.width);
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0) {
        return std::nullopt;
    }
    std::string read;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) {
        return std::nullopt;
    }
    do {
        const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!text) {
            continue;
        }
        if (it->Confidence(tesseract::RIL_SYMBOL) < minConfidence_) {
            return std::nullopt;
        }
        read += text.get();
    } while (it->Next(tesseract::RIL_SYMBOL));
    return read;
}

namespace {

// The digits of `read` when its other characters are `shape`'s ('d': a digit).
std::optional<std::vector<int>> digitsIn(const std::optional<std::string>& read,
                                         const std::string& shape) {
    if (!read) {
        return std::nullopt;
    }
    std::vector<int> digits;
    std::string seen;
    for (const char c : *read) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c - '0');
            seen += 'd';
        } else {
            seen += c;
        }
    }
    if (seen != shape) {
        return std::nullopt;
    }
    return digits;
}

}  // namespace

std::optional<std::vector<int>> TesseractReader::read(const GlyphLine& line) {
    if (!engine_->started || line.digits.empty()) {
        return std::nullopt;
    }
    // Read twice: the text as shown, and the digits alone. Each misses some the
    // other reads; a digit read differently is read by neither.
    std::string shape = line.minus ? "-" : line.plus ? "+" : "";
    shape += line.digits.size() == 2 ? "d.d" : "d";
    const std::optional<std::vector<int>> text =
        digitsIn(recognise(cleanLine(line, kLineHeight)), shape);
    const std::optional<std::vector<int>> alone = digitsIn(
        recognise(cleanDigits(line.digits, kLineHeight)), std::string(line.digits.size(), 'd'));
    return agreed(text, alone);
}

}  // namespace windread
