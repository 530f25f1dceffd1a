#include "locator/scan_pass.h"

#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace locator {
namespace {

// Colour values back to the raw 0xRRGGBB words of the image, so the hot loop
// compares words as they lie in memory. The mapping is its own inverse.
constexpr std::uint32_t rawOf(std::int32_t colour) {
    return static_cast<std::uint32_t>(colourValue(static_cast<std::uint32_t>(colour)));
}
constexpr std::uint32_t kRawDark = rawOf(kDarkGrey);
constexpr std::uint32_t kRawLight = rawOf(kLightGrey);
constexpr std::uint32_t kRawBlue = rawOf(kBlue);
constexpr std::uint32_t kRawRed = rawOf(kRed);
static_assert(colourValue(kRawBlue) == kBlue && colourValue(kRawRed) == kRed);

// Overlay-to-memory lookup for one pass: byte offset of each overlay column and
// row in the image, or -1 where the read falls outside it. A position whose own
// pixel lies outside the image reads black and passes no test, and device indexes
// grow with the overlay index, so only a leading run of columns and rows is ever
// tested. The tables cover that run plus the neighbours the tests read (x + 1,
// y + 1, y + 2), so their size follows the image, however large W and H are.
class Reader {
public:
    Reader(const ImageView& image, int W, int H) : bits_(image.bits()) {
        colsInside_ = leadingRun(image, W, image.width());
        rowsInside_ = leadingRun(image, H, image.height());
        cols_.resize(std::size_t(colsInside_) + 1);
        rows_.resize(std::size_t(rowsInside_) + 2);
        for (std::size_t x = 0; x < cols_.size(); ++x) {
            const int d = image.deviceIndex(int(x), image.width());
            cols_[x] = d < 0 ? -1 : std::ptrdiff_t(d) * 4;
        }
        for (std::size_t y = 0; y < rows_.size(); ++y) {
            const int d = image.deviceIndex(int(y), image.height());
            rows_[y] = d < 0 ? -1 : std::ptrdiff_t(d) * image.bytesPerLine();
        }
    }

    int colsInside() const { return colsInside_; }
    int rowsInside() const { return rowsInside_; }
    std::ptrdiff_t col(int x) const { return cols_[x]; }
    std::ptrdiff_t row(int y) const { return rows_[y]; }
    const std::uint8_t* rowStart(int y) const { return bits_ + rows_[y]; }

    // Raw colour at a position the pass may touch (x in 0..W, y in 0..H + 1).
    std::uint32_t at(int x, int y) const {
        const std::ptrdiff_t c = cols_[x];
        const std::ptrdiff_t r = rows_[y];
        if (c < 0 || r < 0) {
            return 0;
        }
        return load(r + c);
    }
    std::uint32_t load(std::ptrdiff_t offset) const {
        std::uint32_t p;
        std::memcpy(&p, bits_ + offset, sizeof p);
        return p & 0xffffffu;
    }

private:
    // Overlay indexes below n that map inside [0, limit). Bounded by the image:
    // the view keeps the ratio and the sides within limits.
    static int leadingRun(const ImageView& image, int n, int limit) {
        int v = 0;
        while (v < n && image.deviceIndex(v, limit) >= 0) {
            ++v;
        }
        return v;
    }

    const std::uint8_t* bits_;
    std::vector<std::ptrdiff_t> cols_;
    std::vector<std::ptrdiff_t> rows_;
    int colsInside_ = 0;
    int rowsInside_ = 0;
};

void noteTriple(std::int32_t x, std::int32_t& first, std::int32_t& last) {
    if (first == 0) {
        first = x;
    } else {
        last = x;
    }
}

// All tests of one position, in their fixed order. The caller has already seen
// that P(x, y) is one of the four colours, which every test needs.
void testPosition(const Reader& r, int x, int y, ScanValues& v) {
    const std::uint32_t p = r.at(x, y);
    if (p == kRawDark && r.at(x, y + 1) == kRawDark && r.at(x, y + 2) == kRawDark) {
        noteTriple(x, v.firstDarkX, v.lastDarkX);
    }
    if (p == kRawLight && r.at(x, y + 1) == kRawLight && r.at(x, y + 2) == kRawLight) {
        noteTriple(x, v.firstLightX, v.lastLightX);
    }
    if (v.playerX == 0 && p == kRawBlue && r.at(x, y + 1) == kRawBlue &&
        r.at(x + 1, y) == kRawBlue && r.at(x + 1, y + 1) == kRawBlue) {
        v.playerX = x + 1;
        v.playerY = y + 1;
    }
    if (v.targetX == 0 && p == kRawRed && r.at(x, y + 1) == kRawRed && r.at(x + 1, y) == kRawRed &&
        r.at(x + 1, y + 1) == kRawRed) {
        v.targetX = x + 1;
        v.targetY = y + 1;
    }
}

// Positions whose own pixel is one of the four colours: per column, one bit per
// row, 64 rows to a word.
struct CandidateMap {
    int columns = 0;
    int wordsPerColumn = 0;
    std::vector<std::uint64_t> words;  // word w of column x at [w * columns + x]

    CandidateMap(int xEnd, int yEnd)
        : columns(xEnd),
          wordsPerColumn((yEnd + 63) / 64),
          words(std::size_t(xEnd) * std::size_t((yEnd + 63) / 64), 0) {}
    std::uint64_t word(int x, int w) const { return words[std::size_t(w) * columns + x]; }
    void mark(int x, int y) { words[std::size_t(y / 64) * columns + x] |= 1ull << (y % 64); }
};

bool isScanColour(std::uint32_t p) {
    return (p == kRawDark) | (p == kRawLight) | (p == kRawBlue) | (p == kRawRed);
}

#if defined(__SSE2__)
// Which of four pixels (in the low 24 bits of each lane) have one of the scan's
// colours, as the low four bits of the result.
int scanColourMask(__m128i pixels) {
    const __m128i v = _mm_and_si128(pixels, _mm_set1_epi32(0xffffff));
    const __m128i eq =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(v, _mm_set1_epi32(int(kRawDark))),
                                  _mm_cmpeq_epi32(v, _mm_set1_epi32(int(kRawLight)))),
                     _mm_or_si128(_mm_cmpeq_epi32(v, _mm_set1_epi32(int(kRawBlue))),
                                  _mm_cmpeq_epi32(v, _mm_set1_epi32(int(kRawRed)))));
    return _mm_movemask_ps(_mm_castsi128_ps(eq));
}
#endif

// Marks column x + i for each bit i set in `mask`.
void markBits(int x, int y, int mask, CandidateMap& map) {
    while (mask != 0) {
        map.mark(x + std::countr_zero(unsigned(mask)), y);
        mask &= mask - 1;
    }
}

// The columns from x on, one at a time, `step` bytes apart.
void markRemaining(const std::uint8_t* row, int x, int y, int xEnd, std::ptrdiff_t step,
                   CandidateMap& map) {
    for (; x < xEnd; ++x) {
        std::uint32_t p;
        std::memcpy(&p, row + std::ptrdiff_t(x) * step, sizeof p);
        if (isScanColour(p & 0xffffffu)) {
            map.mark(x, y);
        }
    }
}

// One row, its columns lying side by side in memory (ratio 1). Four pixels per
// compare; candidates are rare, so the scalar bookkeeping runs seldom.
void markContiguousRow(const std::uint8_t* row, int y, int xEnd, CandidateMap& map) {
    int x = 0;
#if defined(__SSE2__)
    const auto load = [&](int at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + std::ptrdiff_t(at) * 4));
    };
    for (; x + 8 <= xEnd; x += 8) {
        markBits(x, y, scanColourMask(load(x)) | scanColourMask(load(x + 4)) << 4, map);
    }
#endif
    markRemaining(row, x, y, xEnd, 4, map);
}

// One row whose columns lie every other pixel in memory (ratio 2, a screen at
// scale factor 2): the even pixels of eight are picked out and compared four at
// a time. `deviceWidth` bounds the reads: a group is loaded only when all eight
// of its pixels lie inside the row.
void markEveryOtherRow(const std::uint8_t* row, int y, int xEnd, int deviceWidth,
                       CandidateMap& map) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= xEnd && 2 * (x + 4) <= deviceWidth; x += 4) {
        const auto* at = reinterpret_cast<const __m128i*>(row + std::ptrdiff_t(x) * 8);
        const __m128 low = _mm_castsi128_ps(_mm_loadu_si128(at));
        const __m128 high = _mm_castsi128_ps(_mm_loadu_si128(at + 1));
        const __m128i even = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        markBits(x, y, scanColourMask(even), map);
    }
#endif
    markRemaining(row, x, y, xEnd, 8, map);
}

// Whether every column up to xEnd lies `step` bytes after the one before it,
// from the row's start.
bool columnsEvery(const Reader& reader, int xEnd, std::ptrdiff_t step) {
    for (int x = 0; x < xEnd; ++x) {
        if (reader.col(x) != std::ptrdiff_t(x) * step) {
            return false;
        }
    }
    return true;
}

CandidateMap findCandidates(const Reader& reader, const ImageView& image, int xEnd, int yEnd) {
    CandidateMap map(xEnd, yEnd);
    // At ratio 1 the row's pixels lie side by side, at ratio 2 every other one:
    // either way they can be compared in bulk.
    const bool contiguous = columnsEvery(reader, xEnd, 4);
    const bool everyOther = !contiguous && columnsEvery(reader, xEnd, 8);
    for (int y = 0; y < yEnd; ++y) {
        if (contiguous) {
            markContiguousRow(reader.rowStart(y), y, xEnd, map);
            continue;
        }
        if (everyOther) {
            markEveryOtherRow(reader.rowStart(y), y, xEnd, image.width(), map);
            continue;
        }
        for (int x = 0; x < xEnd; ++x) {
            if (isScanColour(reader.load(reader.row(y) + reader.col(x)))) {
                map.mark(x, y);
            }
        }
    }
    return map;
}

}  // namespace

void scanPass(const ImageView& image, int W, int H, ScanValues& values) {
    // With no image, or no area, every read is black and no test can succeed.
    if (image.isNull() || W <= 0 || H <= 0) {
        return;
    }
    const Reader reader(image, W, H);
    // Positions whose own pixel lies outside the image read black there, so they
    // cannot pass any test and are skipped.
    const int xEnd = reader.colsInside();
    const int yEnd = reader.rowsInside();
    if (xEnd == 0 || yEnd == 0) {
        return;
    }
    // Every test needs P(x, y) to be one of the four colours. Finding those
    // positions is a row-by-row sweep that runs along memory; the tests then run
    // on them alone, column by column and top to bottom, in their fixed order.
    const CandidateMap candidates = findCandidates(reader, image, xEnd, yEnd);
    for (int x = 0; x < xEnd; ++x) {
        for (int w = 0; w < candidates.wordsPerColumn; ++w) {
            std::uint64_t bits = candidates.word(x, w);
            while (bits != 0) {
                const int y = w * 64 + std::countr_zero(bits);
                bits &= bits - 1;
                testPosition(reader, x, y, values);
            }
        }
    }
}

std::int32_t widthRule(const ScanValues& v) {
    std::int32_t width = v.lastLightX - v.firstLightX;
    if (v.lastLightX == v.firstLightX) {
        width = v.lastLightX - v.firstDarkX;
    }
    if (width < 40) {
        width = v.lastDarkX - v.firstLightX;
    }
    return width;
}

}  // namespace locator
