#include "windread/wind_read.h"

namespace windread {

namespace {

WindReading readOnce(const GreyImage& image, DigitReader& reader, TargetSide target, float reach) {
    WindReading reading;
    const std::optional<GlyphLine> line = findGlyphLine(image, reach);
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

}  // namespace

WindReading readWind(const GreyImage& image, DigitReader& reader, TargetSide target) {
    // Two ways of splitting the picture, which fail in different ways: a display
    // read alike both ways is read; one read two ways is not.
    WindReading strict = readOnce(image, reader, target, 0.5f);
    const WindReading loose = readOnce(image, reader, target, 0.4f);
    if (strict.sure && loose.sure && !(strict == loose)) {
        strict.sure = false;
        return strict;
    }
    if (!strict.sure && loose.sure && !strict.digits.empty()) {
        return strict;  // the strict split found a display it could not read
    }
    return strict.sure ? strict : loose;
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
