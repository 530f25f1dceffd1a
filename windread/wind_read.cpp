#include "windread/wind_read.h"

#include <algorithm>
#include <cmath>

namespace windread {

namespace {

// The sizes a display is read at, in this order: its own, then larger, where thin
// strokes and a point close to a digit hold better. Three times first: at twice
// the size a one-pixel stroke (a minus) spreads into two of half its ink, too
// faint for the stricter split.
constexpr int kFactors[] = {1, 3, 2, 4};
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

bool sameReading(const WindReading& a, const WindReading& b) {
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

// The reading with more than twice the votes of any other.
std::optional<WindReading> majority(const std::vector<WindReading>& votes) {
    std::vector<std::pair<int, const WindReading*>> tally;  // votes, reading
    for (const WindReading& vote : votes) {
        const auto seen = std::find_if(tally.begin(), tally.end(),
                                       [&](const auto& t) { return sameReading(*t.second, vote); });
        if (seen == tally.end()) {
            tally.emplace_back(1, &vote);
        } else {
            ++seen->first;
        }
    }
    std::sort(tally.begin(), tally.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    if (tally.empty() || (tally.size() > 1 && tally[0].first <= 2 * tally[1].first)) {
        return std::nullopt;
    }
    return *tally[0].second;
}

}  // namespace

WindReading readWind(const GreyImage& image, DigitReader& reader, TargetSide target) {
    // Each read splits the picture two ways (which fail differently) at one size.
    // Reads go on, at larger sizes, until two agree and none differed; where
    // they run out, the reading with more than twice the votes of any other.
    WindReading unsure;
    bool unread = false;  // a display was found that a read was not sure of
    std::vector<WindReading> votes;
    const bool enlargeable = image.width <= kMaxEnlargedSide && image.height <= kMaxEnlargedSide;
    for (const int factor : kFactors) {
        if (factor > 1 && !enlargeable) {
            break;
        }
        const GreyImage picture = factor == 1 ? GreyImage() : enlarged(image, factor);
        const GreyImage& at = factor == 1 ? image : picture;
        const std::optional<GlyphLine> strictLine = findGlyphLine(at, 0.5f);
        const std::optional<GlyphLine> looseLine = findGlyphLine(at, 0.4f);
        for (const std::optional<GlyphLine>* line : {&strictLine, &looseLine}) {
            if (line == &looseLine && sameLine(strictLine, looseLine)) {
                break;  // read alike: once is enough
            }
            WindReading reading = readLine(*line, reader, target);
            if (!reading.sure) {
                unread = unread || !reading.digits.empty();
                if (unsure.digits.empty()) {
                    unsure = std::move(reading);
                }
                continue;
            }
            votes.push_back(std::move(reading));
            if (votes.size() >= 2 &&
                std::all_of(votes.begin(), votes.end(), [&](const WindReading& vote) {
                    return sameReading(vote, votes.front());
                })) {
                return votes.front();
            }
        }
    }
    // A single read is not enough where another found the display and could not
    // read it: a split that grew into an outline reads a 5 as a 9.
    const std::optional<WindReading> read = majority(votes);
    if (read && (votes.size() > 1 || !unread)) {
        return *read;
    }
    if (unsure.digits.empty() && !votes.empty()) {
        unsure = votes.front();
    }
    unsure.sure = false;
    return unsure;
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
