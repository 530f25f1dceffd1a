// The three embedded marker pictures: their GIF structure, read byte by byte here,
// and their pixels, decoded by Qt.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "locator/markers.h"

namespace {

// What a drawing program relies on from a marker's GIF file.
struct GifFacts {
    std::string error;  // empty when the file parsed
    std::string signature;
    int width = 0;
    int height = 0;
    std::vector<QRgb> globalTable;
    int transparentIndex = -1;  // from the graphic control extension before the image
    int images = 0;
    bool localTable = false;
};

// Walks the file once from front to back, moving `at` from block to block. A truncated or unknown
// structure ends the walk with `error` set and the facts gathered so far kept, so a caller must
// check `error` before relying on the rest.
GifFacts readGif(const QByteArray& bytes) {
    GifFacts f;
    // Reading past the end gives -1 rather than touching memory outside the array, so the code
    // below can look ahead without checking the length each time.
    const auto u8 = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : -1; };
    // GIF stores 16-bit numbers low byte first: the bytes 10 00 (hex) read as 16 + 256 * 0 = 16.
    const auto u16 = [&](qsizetype i) { return u8(i) + 256 * u8(i + 1); };
    // Six signature bytes and seven of screen descriptor come before anything optional.
    if (bytes.size() < 13) {
        f.error = "too short";
        return f;
    }
    f.signature = bytes.left(6).toStdString();
    f.width = u16(6);
    f.height = u16(8);
    const int packed = u8(10);
    qsizetype at = 13;
    if (packed & 0x80) {
        // The low three bits hold n for a table of 2^(n+1) colours of three bytes each: n = 3
        // gives 16 entries, so the first block starts at 13 + 48 = 61. A table cut short pushes
        // `at` past the end, and the file is then reported as having no trailer.
        const int entries = 1 << ((packed & 7) + 1);
        for (int i = 0; i < entries; ++i, at += 3) {
            f.globalTable.push_back(qRgb(u8(at), u8(at + 1), u8(at + 2)));
        }
    }
    // Expects `at` on a length byte and leaves it just after the zero length that closes the
    // chain. For 04 a b c d 00 it moves by 5 to the zero, then by 1 past it.
    const auto skipSubBlocks = [&] {
        while (at < bytes.size() && u8(at) != 0) {
            at += u8(at) + 1;
        }
        ++at;
    };
    while (at < bytes.size()) {
        const int introducer = u8(at);
        // The trailer is the one way out without an error; bytes after it are not looked at.
        if (introducer == 0x3B) {
            return f;
        }
        // Layout from `at`: 21 F9 04, flags, two delay bytes, transparent index, 00. Bit 0 of the
        // flags says whether the index counts. Moving by 2 lands on the length byte 04, where the
        // sub-block skip must start.
        if (introducer == 0x21 && u8(at + 1) == 0xF9 && u8(at + 2) == 4) {
            if (f.images == 0 && (u8(at + 3) & 1)) {
                f.transparentIndex = u8(at + 6);
            }
            at += 2;
            skipSubBlocks();
        } else if (introducer == 0x21) {
            at += 2;
            skipSubBlocks();
        } else if (introducer == 0x2C) {
            ++f.images;
            // Once set it stays set, so a local table in one image is still reported after later
            // images without one.
            f.localTable = f.localTable || (u8(at + 9) & 0x80);
            at += 10 + 1;  // descriptor, then the LZW minimum code size
            skipSubBlocks();
        } else {
            f.error = "unknown block at " + std::to_string(at);
            return f;
        }
    }
    f.error = "no trailer";
    return f;
}

struct Picture {
    std::string name;
    std::function<QByteArray()> bytes;
};

// Holds the functions, not their bytes, so each test fetches its picture when it runs. The names
// become test name suffixes and must stay unique and free of spaces and punctuation.
const std::vector<Picture> kPictures = {
    {"edge", locator::edgeMarker},
    {"player", locator::playerMarker},
    {"target", locator::targetMarker},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of `Picture`; failure
// messages then show the name instead of raw object bytes.
void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.name;
}

class MarkerFile : public ::testing::TestWithParam<Picture> {};

TEST_P(MarkerFile, IsOneSixteenSquareImageWithWhiteTransparentIndex) {
    const GifFacts gif = readGif(GetParam().bytes());
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.signature, "GIF89a");
    EXPECT_EQ(gif.width, 16);
    EXPECT_EQ(gif.height, 16);
    EXPECT_EQ(gif.images, 1);
    EXPECT_FALSE(gif.localTable);
    ASSERT_FALSE(gif.globalTable.empty());
    // These two must stop the test on failure, since the index is used on the table right after
    // them.
    ASSERT_GE(gif.transparentIndex, 0);
    ASSERT_LT(gif.transparentIndex, int(gif.globalTable.size()));
    EXPECT_EQ(gif.globalTable[gif.transparentIndex], qRgb(255, 255, 255));

    // Naming the format keeps Qt from trying other decoders. The image is also null when Qt has no
    // GIF plugin available.
    const QImage image = QImage::fromData(GetParam().bytes(), "GIF");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 16));
    // Every pixel is either the transparent index or fully opaque.
    int transparent = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
            transparent += alpha == 0;
        }
    }
    EXPECT_GT(transparent, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, MarkerFile, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return info.param.name; });

// Opaque columns of the rings, row by row: [first, last] spans.
std::vector<std::vector<std::pair<int, int>>> ringRows() {
    // The shape mirrors top to bottom and left to right. The hole is columns 6 to 9 in rows 5 and
    // 10, and columns 5 to 10 in rows 6 to 9.
    std::vector<std::vector<std::pair<int, int>>> rows(16);
    rows[0] = rows[15] = {{5, 10}};
    rows[1] = rows[14] = {{3, 12}};
    rows[2] = rows[13] = {{2, 13}};
    rows[3] = rows[4] = rows[11] = rows[12] = {{1, 14}};
    rows[5] = rows[10] = {{0, 5}, {10, 15}};
    for (int r = 6; r <= 9; ++r) {
        rows[r] = {{0, 4}, {11, 15}};
    }
    return rows;
}

// One line of text per row, so a mismatch prints as a readable picture. A null image gives an
// empty string, which cannot equal the expected ring.
std::string maskText(const QImage& image) {
    std::string out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            out += qAlpha(image.pixel(x, y)) == 0 ? '.' : '#';
        }
        out += '\n';
    }
    return out;
}

TEST(RingMarkers, HaveExactlyTheRingShape) {
    std::string expected;
    for (const auto& spans : ringRows()) {
        std::string row(16, '.');
        for (const auto& [first, last] : spans) {
            for (int x = first; x <= last; ++x) {
                row[x] = '#';
            }
        }
        expected += row + '\n';
    }
    EXPECT_EQ(maskText(QImage::fromData(locator::playerMarker(), "GIF")), expected);
    EXPECT_EQ(maskText(QImage::fromData(locator::targetMarker(), "GIF")), expected);
}

// Colour families, judged by hue, saturation and brightness.
enum class Kind {
    Green,
    DarkGreen,
    Yellow,
    DarkBlue,
    LilacBlue,
    White,
    Blue,
    BlueGrey,
    Violet,
    Magenta,
    RedOrange
};

// Qt gives hue as 0 to 359, or -1 for greys, and saturation and value as 0 to 255. Kinds may
// overlap: pure blue (0, 0, 255) has hue 240 and passes as both `Blue` and `LilacBlue`. Pixels
// that are not fully opaque belong to no kind.
bool isKind(QRgb rgb, Kind kind) {
    if (qAlpha(rgb) != 255) {
        return false;
    }
    const QColor c = QColor::fromRgb(rgb);
    const int h = c.hsvHue();
    const int s = c.hsvSaturation();
    const int v = c.value();
    switch (kind) {
        case Kind::Green:
            return h >= 100 && h <= 150 && s > 150 && v >= 120;
        case Kind::DarkGreen:
            return h >= 90 && h <= 160 && s > 100 && v < 120;
        case Kind::Yellow:
            return h >= 40 && h <= 65 && s > 150 && v > 180;
        case Kind::DarkBlue:
            return h >= 215 && h <= 250 && s > 100 && v < 150;
        case Kind::LilacBlue:
            return h >= 235 && h <= 265 && s > 40 && v > 180;
        case Kind::White:
            return s < 30 && v >= 220;
        case Kind::Blue:
            return h >= 195 && h <= 240 && s > 100;
        case Kind::BlueGrey:
            return h >= 190 && h <= 230 && s >= 40 && s <= 120;
        case Kind::Violet:
            return h >= 255 && h <= 290 && s > 100;
        case Kind::Magenta:
            return h > 290 && h <= 330 && s > 100;
        case Kind::RedOrange:
            // Reds with a hue just under 360 do not count; the range does not wrap around.
            return h >= 0 && h <= 30 && s > 150 && v > 150;
    }
    return false;
}

struct Look {
    std::string what;
    std::function<QByteArray()> bytes;
    QRect area;  // inclusive pixel area of the picture
    // Each kind must occur at least once in the area; other colours may be there too.
    std::vector<Kind> contains;
    bool whollyOfFirstKind = false;
};

void PrintTo(const Look& l, std::ostream* os) {
    *os << l.what;
}

const QRect kTopQuarter(6, 0, 4, 5), kBottomQuarter(6, 11, 4, 5), kLeftQuarter(0, 6, 5, 4),
    kRightQuarter(11, 6, 5, 4);
// The corner squares reach outside the ring: in row 1 the ring starts at column 3, so (1, 1) and
// (2, 1) are transparent. A look on these areas therefore cannot ask for one kind everywhere.
const QRect kTopLeft(1, 1, 4, 4), kTopRight(11, 1, 4, 4), kBottomLeft(1, 11, 4, 4),
    kBottomRight(11, 11, 4, 4);

std::vector<Look> looks() {
    std::vector<Look> all = {
        {"EdgeAnchorOnInk", locator::edgeMarker, QRect(3, 5, 1, 1), {Kind::Green}, true},
        {"EdgeInkStroke", locator::edgeMarker, QRect(0, 0, 6, 7), {Kind::Green}, true},
        {"EdgeCap", locator::edgeMarker, QRect(11, 1, 3, 1), {Kind::DarkBlue}, true},
        {"EdgeBody",
         locator::edgeMarker,
         QRect(2, 2, 13, 9),
         {Kind::LilacBlue, Kind::White, Kind::DarkBlue}},
        {"EdgeTip", locator::edgeMarker, QRect(0, 12, 6, 4), {Kind::Yellow, Kind::DarkGreen}},
    };
    const QRect straight[] = {kTopQuarter, kBottomQuarter, kLeftQuarter, kRightQuarter};
    const QRect diagonal[] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    // The digit in the name is the index into both arrays: `PlayerStraight2` is the left side,
    // `TargetDiagonal1` the top right corner.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        all.push_back(
            {"PlayerStraight" + n, locator::playerMarker, straight[i], {Kind::Blue, Kind::White}});
        all.push_back({"PlayerDiagonal" + n,
                       locator::playerMarker,
                       diagonal[i],
                       {Kind::Violet, Kind::Magenta}});
        all.push_back({"TargetStraight" + n,
                       locator::targetMarker,
                       straight[i],
                       {Kind::BlueGrey, Kind::White}});
        all.push_back(
            {"TargetDiagonal" + n, locator::targetMarker, diagonal[i], {Kind::RedOrange}});
    }
    return all;
}

class MarkerLook : public ::testing::TestWithParam<Look> {};

TEST_P(MarkerLook, AreaHasItsColours) {
    const Look& look = GetParam();
    const QImage image = QImage::fromData(look.bytes(), "GIF");
    ASSERT_FALSE(image.isNull());
    // One walk over the area per kind answers both questions: whether the kind occurs at all, and
    // whether it fills the area, which is asked of the first kind alone.
    for (const Kind kind : look.contains) {
        bool found = false;
        bool all = true;
        for (int y = look.area.top(); y <= look.area.bottom(); ++y) {
            for (int x = look.area.left(); x <= look.area.right(); ++x) {
                const bool is = isKind(image.pixel(x, y), kind);
                found = found || is;
                all = all && is;
            }
        }
        EXPECT_TRUE(found) << "colour kind " << int(kind);
        if (look.whollyOfFirstKind && kind == look.contains.front()) {
            EXPECT_TRUE(all) << "colour kind " << int(kind) << " everywhere";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MarkerLook, ::testing::ValuesIn(looks()),
                         [](const auto& info) { return info.param.what; });

}  // namespace
