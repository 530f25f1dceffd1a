#include "windread/wind_read.h"

#include <algorithm>
#include <cmath>

namespace windread {

namespace {

// Digits shorter than this are read once more from a larger picture.
constexpr int kSmallDigitHeight = 14;
// No larger picture is enlarged: a wind display is small.
constexpr int kMaxEnlargedSide = 400;

WindReading readLine(const std::optional<GlyphLine>& line, DigitReader& reader, TargetSide target) {
    WindReading reading;
    if (!line) {
        return reading;
    }
    reading.digits = line->digits;
    const std::optional<std::vector<int>> digits = reader.read(*line);
    if (!digits || digits->size() != line->digits.size()) {
        return reading;
    }
    reading.tenths = digits->size() == 2 ? (*digits)[0] * 10 + (*digits)[1] : (*digits)[0] * 10;
    if (line->minus || line->plus) {
        reading.tail = line->plus;
    } else if (line->arrow) {
        if (!line->pointing || target == TargetSide::Unknown) {
            return reading;
        }
        reading.tail = (*line->pointing == Pointing::Right) == (target == TargetSide::Right);
    }
    if (reading.tenths == 0) {
        reading.tail.reset();
    }
    reading.sure = true;
    return reading;
}

bool operator==(const WindReading& a, const WindReading& b) {
    return a.sure == b.sure && a.tenths == b.tenths && a.tail == b.tail &&
           a.digits.size() == b.digits.size();
}

bool sameShapes(const std::vector<Glyph>& a, const std::vector<Glyph>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Glyph& x, const Glyph& y) {
        return x.left == y.left && x.top == y.top && x.mask == y.mask && x.ink == y.ink;
    });
}

bool sameLine(const std::optional<GlyphLine>& a, const std::optional<GlyphLine>& b) {
    return a && b && sameShapes(a->parts, b->parts) && a->pointing == b->pointing &&
           a->arrow.has_value() == b->arrow.has_value();
}

WindReading readTwoWays(const GreyImage& image, DigitReader& reader, TargetSide target) {
    // Two ways of splitting the picture, which fail in different ways: a display
    // read alike both ways is read; one read two ways is not. Where both give the
    // same shapes, they would be read alike: once is enough.
    const std::optional<GlyphLine> strictLine = findGlyphLine(image, 0.5f);
    const std::optional<GlyphLine> looseLine = findGlyphLine(image, 0.4f);
    WindReading strict = readLine(strictLine, reader, target);
    if (sameLine(strictLine, looseLine)) {
        return strict;
    }
    const WindReading loose = readLine(looseLine, reader, target);
    if (strict.sure && loose.sure && !(strict == loose)) {
        strict.sure = false;
        return strict;
    }
    if (!strict.sure && loose.sure && !strict.digits.empty()) {
        return strict;  // the strict split found a display it could not read
    }
    return strict.sure ? strict : loose;
}

// The picture `factor` times larger, smoothly: small text split at its own size
// loses thin strokes and runs its point into a digit.
GreyImage enlarged(const GreyImage& image, int factor) {
    GreyImage out;
    out.width = image.width * factor;
    out.height = image.height * factor;
    out.pixels.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const double fy = std::clamp((y + 0.5) / factor - 0.5, 0.0, image.height - 1.0);
        const int y0 = int(fy), y1 = std::min(y0 + 1, image.height - 1);
        const double ay = fy - y0;
        for (int x = 0; x < out.width; ++x) {
            const double fx = std::clamp((x + 0.5) / factor - 0.5, 0.0, image.width - 1.0);
            const int x0 = int(fx), x1 = std::min(x0 + 1, image.width - 1);
            const double ax = fx - x0;
            const double v = (1 - ay) * ((1 - ax) * image.at(x0, y0) + ax * image.at(x1, y0)) +
                             ay * ((1 - ax) * image.at(x0, y1) + ax * image.at(x1, y1));
            out.pixels[std::size_t(y) * out.width + x] = std::uint8_t(std::lround(v));
        }
    }
    return out;
}

}  // namespace

WindReading readWind(const GreyImage& image, DigitReader& reader, TargetSide target) {
    WindReading reading = readTwoWays(image, reader, target);
    const bool small = reading.digits.empty() || reading.digits.front().height < kSmallDigitHeight;
    if (!small || image.width > kMaxEnlargedSide || image.height > kMaxEnlargedSide) {
        return reading;
    }
    // Small text is read again from a picture three times larger, where thin
    // strokes and a point close to a digit hold better: a read at its own size
    // stands only where the larger one agrees, and an unsure one gives way to it.
    const WindReading three = readTwoWays(enlarged(image, 3), reader, target);
    if (reading.sure) {
        if (!three.sure || !(three == reading)) {
            reading.sure = false;
        }
        return reading;
    }
    return three.sure ? three : reading;
}

std::string windText(const WindReading& reading) {
    std::string text = reading.tail == false ? "-" : "";
    text += std::to_string(reading.tenths / 10);
    if (reading.digits.size() == 2) {
        text += '.';
        text += std::to_string(reading.tenths % 10);
    }
    return text;
}

}  // namespace windread
