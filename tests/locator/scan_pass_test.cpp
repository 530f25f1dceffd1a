#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "locator/scan_pass.h"
#include "support/pixel_image.h"

namespace locator {
// Readable failures for whole-struct comparisons.
void PrintTo(const ScanValues& v, std::ostream* os) {
    *os << "{dark " << v.firstDarkX << ".." << v.lastDarkX << ", light " << v.firstLightX << ".."
        << v.lastLightX << ", blue " << v.playerX << "," << v.playerY << ", red " << v.targetX
        << "," << v.targetY << "}";
}
}  // namespace locator

namespace {

using locator::ScanValues;
using scan_testing::PixelImage;
using namespace scan_testing::colours;

// ---- Width rule on grey columns -------------------------------------------------

struct WidthCase {
    std::string name;
    std::vector<int> lightColumns;  // each a run of five pixels: three triples
    std::int32_t firstLight;
    std::int32_t lastLight;
    std::int32_t width;
    friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }
};

class WidthRuleTest : public testing::TestWithParam<WidthCase> {};

// Dark-grey columns 20 and 250, each with several triples, and the light columns
// of the case.
TEST_P(WidthRuleTest, GreyColumnsGiveFrameWidth) {
    const WidthCase& c = GetParam();
    PixelImage canvas(315, 120);
    canvas.vline(20, 30, 6, kDark);
    canvas.vline(250, 30, 6, kDark);
    for (int x : c.lightColumns) {
        canvas.vline(x, 50, 5, kLight);
    }
    ScanValues v;
    locator::scanPass(canvas.view(), 315, 120, v);
    EXPECT_EQ(v.firstDarkX, 20);
    EXPECT_EQ(v.lastDarkX, 250);
    EXPECT_EQ(v.firstLightX, c.firstLight);
    EXPECT_EQ(v.lastLightX, c.lastLight);
    EXPECT_EQ(locator::widthRule(v), c.width);
}

INSTANTIATE_TEST_SUITE_P(Scan, WidthRuleTest,
                         testing::Values(
                             // 160 - 100
                             WidthCase{"LightFrame", {100, 160}, 100, 160, 60},
                             // one light column: 100 - firstDark
                             WidthCase{"LightOneColumn", {100}, 100, 100, 80},
                             // 20 is below 40: lastDark - firstLight
                             WidthCase{"LightTooNarrow", {100, 120}, 100, 120, 150},
                             // 0 - 20, below 40: 250 - 0
                             WidthCase{"NoLight", {}, 0, 0, 250}),
                         [](const auto& info) { return info.param.name; });

// A run of exactly three light pixels is one triple: the last value stays 0, the
// second rule does not apply and the third one takes over.
TEST(ScanPass, SingleLightTripleLeavesLastAtZero) {
    PixelImage canvas(315, 120);
    canvas.vline(20, 30, 6, kDark);
    canvas.vline(250, 30, 6, kDark);
    canvas.vline(100, 70, 3, kLight);
    ScanValues v;
    locator::scanPass(canvas.view(), 315, 120, v);
    EXPECT_EQ(v.firstLightX, 100);
    EXPECT_EQ(v.lastLightX, 0);
    EXPECT_EQ(locator::widthRule(v), 250 - 100);
}

TEST(WidthRule, RulesApplyInOrder) {
    struct Row {
        ScanValues v;
        std::int32_t width;
    };
    const Row rows[] = {
        {{.firstDarkX = 5, .lastDarkX = 90, .firstLightX = 10, .lastLightX = 50}, 40},  // 40 kept
        {{.firstDarkX = 5, .lastDarkX = 90, .firstLightX = 10, .lastLightX = 49},
         80},  // 39 replaced
        {{.firstDarkX = 5, .lastDarkX = 90, .firstLightX = 60, .lastLightX = 60},
         55},  // equal: 60 - 5
        {{.firstDarkX = 30, .lastDarkX = 90, .firstLightX = 60, .lastLightX = 60}, 30},  // 30 < 40
        {{}, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(locator::widthRule(r.v), r.width) << testing::PrintToString(r.v);
    }
}

// ---- One pass over a scene ------------------------------------------------------

struct PassCase {
    std::string name;
    int imageWidth;
    int imageHeight;
    int W;
    int H;
    std::function<void(PixelImage&)> draw;
    ScanValues expected;
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class ScanPassTest : public testing::TestWithParam<PassCase> {};

TEST_P(ScanPassTest, FindsWhatTheSceneHolds) {
    const PassCase& c = GetParam();
    PixelImage canvas(c.imageWidth, c.imageHeight);
    c.draw(canvas);
    ScanValues v;
    locator::scanPass(canvas.view(), c.W, c.H, v);
    EXPECT_EQ(v, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scan, ScanPassTest,
    testing::Values(PassCase{"Empty", 315, 120, 315, 120, [](PixelImage&) {}, {}},
                    // Every triple in column 0 sets the first value to 0 again, so the next
                    // triple elsewhere becomes the first one.
                    PassCase{"TriplesInColumnZero",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.vline(0, 10, 5, kDark);
                                 c.vline(30, 10, 3, kDark);
                                 c.vline(0, 40, 4, kLight);
                                 c.vline(0, 80, 3, kLight);
                             },
                             {.firstDarkX = 30}},
                    // Later triples in the first column already count as last ones.
                    PassCase{"RunInOneColumn",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) { c.vline(7, 0, 4, kDark); },
                             {.firstDarkX = 7, .lastDarkX = 7}},
                    PassCase{"TwoPixelRunsAreNoTriple",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.vline(7, 0, 2, kDark);
                                 c.vline(7, 3, 2, kDark);
                                 c.vline(9, 50, 2, kLight);
                             },
                             {}},
                    // Column by column, then row by row: (40, 100) comes before (50, 10).
                    PassCase{"FirstBlockByColumn",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.rect(50, 10, 2, 2, kBlue);
                                 c.rect(40, 100, 2, 2, kBlue);
                                 c.rect(70, 60, 2, 2, kRed);
                                 c.rect(70, 20, 2, 2, kRed);
                             },
                             {.playerX = 41, .playerY = 101, .targetX = 71, .targetY = 21}},
                    // A larger blob yields its first 2 x 2 corner.
                    PassCase{"BlobGivesUpperLeftBlock",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) { c.rect(10, 10, 4, 3, kRed); },
                             {.targetX = 11, .targetY = 11}},
                    // Colours compare exactly; a one-off component is another colour.
                    PassCase{"NearColoursDoNotCount",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.vline(20, 10, 5, kDark + 1);
                                 c.vline(30, 10, 5, kLight + 256);
                                 c.rect(40, 10, 2, 2, kBlue + 65536);
                                 c.rect(50, 10, 2, 2, kRed - 1);
                                 c.rect(60, 10, 1, 2, kBlue);  // one column only
                                 c.rect(70, 10, 2, 1, kRed);   // one row only
                             },
                             {}},
                    PassCase{"RightAndBottomEdgesInside",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.vline(300, 117, 3, kDark);
                                 c.vline(314, 117, 3, kLight);
                                 c.rect(313, 50, 2, 2, kBlue);
                                 c.rect(200, 118, 2, 2, kRed);
                             },
                             {.firstDarkX = 300,
                              .firstLightX = 314,
                              .playerX = 314,
                              .playerY = 51,
                              .targetX = 201,
                              .targetY = 119}},
                    // Reads past the image are black, so nothing cut by an edge is found.
                    PassCase{"RightAndBottomEdgesCut",
                             315,
                             120,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.vline(300, 118, 2, kDark);
                                 c.vline(10, 118, 2, kLight);
                                 c.vline(314, 30, 2, kBlue);
                                 c.rect(200, 119, 2, 1, kRed);
                             },
                             {}},
                    // A capture limited at the screen's edge is smaller than the overlay; the
                    // missing part reads black.
                    PassCase{"ImageSmallerThanOverlay",
                             200,
                             90,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.vline(199, 87, 3, kDark);
                                 c.vline(150, 88, 2, kLight);
                                 c.rect(199, 10, 1, 2, kBlue);
                             },
                             {.firstDarkX = 199}},
                    // Only W x H positions are tested, but their neighbours are read from the
                    // image wherever it has pixels.
                    PassCase{"ImageLargerThanOverlay",
                             320,
                             130,
                             315,
                             120,
                             [](PixelImage& c) {
                                 c.vline(20, 119, 3, kDark);
                                 c.rect(314, 40, 2, 2, kBlue);
                                 c.rect(315, 60, 2, 2, kRed);  // outside W: never a first pixel
                                 c.vline(40, 120, 5, kLight);  // below H
                             },
                             {.firstDarkX = 20, .playerX = 315, .playerY = 41}}),
    [](const auto& info) { return info.param.name; });

// Alpha is ignored: a grab may hand out 0x00RRGGBB words.
TEST(ScanPass, AlphaIsIgnored) {
    PixelImage canvas(315, 120);
    canvas.vline(20, 10, 3, kDark);
    for (std::uint32_t& p : canvas.pixels) {
        p &= 0x00ffffffu;
    }
    ScanValues v;
    locator::scanPass(canvas.view(), 315, 120, v);
    EXPECT_EQ(v.firstDarkX, 20);
}

TEST(ScanPass, NoImageChangesNothing) {
    ScanValues v{.firstDarkX = 3, .lastDarkX = 9, .playerX = 4, .playerY = 5};
    const ScanValues before = v;
    locator::scanPass(locator::ImageView{}, 315, 120, v);
    EXPECT_EQ(v, before);
    EXPECT_EQ(locator::ImageView{}.colourAt(0, 0), 0);
}

// Passes continue each other's bookkeeping: the first block found stays, and
// triples of a later pass count as last ones.
TEST(ScanPass, LaterPassesContinue) {
    PixelImage first(315, 120);
    first.vline(60, 10, 3, kDark);
    first.rect(100, 50, 2, 2, kBlue);
    PixelImage second(315, 120);
    second.vline(30, 10, 3, kDark);
    second.rect(10, 10, 2, 2, kBlue);  // earlier in the order, but a pass too late
    second.rect(5, 5, 2, 2, kRed);
    PixelImage third(315, 120);
    third.rect(1, 1, 2, 2, kRed);

    ScanValues v;
    locator::scanPass(first.view(), 315, 120, v);
    locator::scanPass(second.view(), 315, 120, v);
    locator::scanPass(third.view(), 315, 120, v);
    EXPECT_EQ(v, (ScanValues{.firstDarkX = 60,
                             .lastDarkX = 30,
                             .playerX = 101,
                             .playerY = 51,
                             .targetX = 6,
                             .targetY = 6}));
}

// The four colours as components, written out here rather than taken from the
// scan's constants, so that a wrong constant fails this test.
TEST(ScanPass, FindsTheFourColoursByTheirComponents) {
    const auto rgb = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return 0xff000000u | r << 16 | g << 8 | b;
    };
    PixelImage canvas(315, 120);
    const auto paint = [&](int x, int y, int w, int h, std::uint32_t word) {
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                canvas.pixels[std::size_t(y + j) * canvas.width + x + i] = word;
            }
        }
    };
    paint(20, 10, 1, 3, rgb(102, 102, 102));  // dark grey
    paint(250, 10, 1, 3, rgb(102, 102, 102));
    paint(100, 40, 1, 3, rgb(153, 153, 153));  // light grey
    paint(169, 40, 1, 3, rgb(153, 153, 153));
    paint(130, 60, 2, 2, rgb(0, 51, 204));  // blue
    paint(200, 90, 2, 2, rgb(255, 0, 0));   // red
    ScanValues v;
    locator::scanPass(canvas.view(), 315, 120, v);
    EXPECT_EQ(v, (ScanValues{.firstDarkX = 20,
                             .lastDarkX = 250,
                             .firstLightX = 100,
                             .lastLightX = 169,
                             .playerX = 131,
                             .playerY = 61,
                             .targetX = 201,
                             .targetY = 91}));
}

// ---- What the view accepts ------------------------------------------------------

struct ViewCase {
    std::string name;
    int width;
    int height;
    std::ptrdiff_t bytesPerLine;  // in bytes
    bool accepted;
    friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
};

class ImageViewContract : public testing::TestWithParam<ViewCase> {};

// Descriptions no capture can have give the view of no image, which reads black
// everywhere, instead of reading rows out of order or running without end.
TEST_P(ImageViewContract, RejectsWhatNoCaptureCanBe) {
    const ViewCase& c = GetParam();
    // Pixels for every accepted case; a rejected one must not read them at all.
    PixelImage canvas(c.accepted ? std::max(c.width, 8) : 8, 8);
    canvas.vline(2, 0, 3, kDark);
    const locator::ImageView view(reinterpret_cast<const std::uint8_t*>(canvas.pixels.data()),
                                  c.width, c.height, c.bytesPerLine);
    EXPECT_EQ(view.isNull(), !c.accepted);
    EXPECT_EQ(view.colourAt(2, 0), c.accepted ? kDark : 0);
    ScanValues v;
    locator::scanPass(view, 315, 120, v);
    EXPECT_EQ(v.firstDarkX, c.accepted ? 2 : 0);
}

constexpr int kIntMax = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    Scan, ImageViewContract,
    testing::Values(
        ViewCase{"Plain", 8, 8, 32, true}, ViewCase{"PaddedRows", 4, 8, 32, true},
        ViewCase{"LargestSide", locator::ImageView::kMaxSide, 3, 4 * 32768, true},
        ViewCase{"NegativeBytesPerLine", 8, 8, -32, false},
        ViewCase{"RowsShorterThanPixels", 8, 8, 31, false},
        ViewCase{"WidthIntMax", kIntMax, 8, 32, false},
        ViewCase{"WidthIntMaxWithItsStride", kIntMax, 1, std::ptrdiff_t(kIntMax) * 4, false},
        ViewCase{"HeightIntMax", 8, kIntMax, 32, false},
        ViewCase{"WiderThanAnyScreen", locator::ImageView::kMaxSide + 1, 1, 4 * (32768 + 1), false},
        ViewCase{"NegativeWidth", -8, 8, 32, false}, ViewCase{"NegativeHeight", 8, -1, 32, false}),
    [](const auto& info) { return info.param.name; });

TEST(ImageViewContract, NoBitsIsNoImage) {
    const locator::ImageView view(nullptr, 8, 8, 32);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(view.width(), 0);
}

TEST(ImageViewContract, RatioOutsideItsRangeCountsAsOne) {
    const double rows[] = {0.0,
                           -2.0,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           1e-9,
                           1e9};
    PixelImage canvas(8, 8);
    for (const double r : rows) {
        const locator::ImageView view = canvas.view(r);
        EXPECT_EQ(view.ratio(), 1.0) << r;
        EXPECT_EQ(view.deviceIndex(5, 8), 5) << r;
    }
    EXPECT_EQ(canvas.view(1.0 / 64).ratio(), 1.0 / 64);
    EXPECT_EQ(canvas.view(64.0).ratio(), 64.0);
}

// A pass over an area far larger than the image tests only what the image holds.
TEST(ScanPass, AreaBeyondTheImageEndsAtTheImage) {
    const PixelImage scene = scan_testing::minimapScene(0x202020);
    for (const double ratio : {1.0, 0.5}) {
        ScanValues bounded;
        ScanValues huge;
        locator::scanPass(scene.view(ratio), 700, 300, bounded);
        locator::scanPass(scene.view(ratio), kIntMax, kIntMax, huge);
        EXPECT_EQ(huge, bounded) << ratio;
        EXPECT_NE(huge.targetX, 0) << ratio;
    }
}

// ---- Device pixel ratio ---------------------------------------------------------

// The shared minimap with a second target dot further left.
PixelImage minimapScene() {
    PixelImage c = scan_testing::minimapScene(0x202020);
    c.rect(40, 90, 3, 3, kRed);
    return c;
}

TEST(ScanPass, RatioTwoMatchesRatioOne) {
    const PixelImage scene = minimapScene();
    const PixelImage doubled = scene.scaled(2);
    ScanValues one;
    ScanValues two;
    locator::scanPass(scene.view(1.0), 315, 120, one);
    locator::scanPass(doubled.view(2.0), 315, 120, two);
    EXPECT_EQ(two, one);
    EXPECT_EQ(one, (ScanValues{.firstDarkX = 12,
                               .lastDarkX = 302,
                               .firstLightX = 120,
                               .lastLightX = 189,
                               .playerX = 151,
                               .playerY = 51,
                               .targetX = 41,
                               .targetY = 91}));
    EXPECT_EQ(locator::widthRule(one), 69);
}

// ---- Against a direct reading of the rules --------------------------------------

// The rules as written, with every read through the view: a reference for the
// filtered, table-driven pass on scenes full of near-misses.
void referencePass(const locator::ImageView& img, int W, int H, ScanValues& v) {
    auto P = [&](int x, int y) { return img.colourAt(x, y); };
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (P(x, y) == kDark && P(x, y + 1) == kDark && P(x, y + 2) == kDark) {
                (v.firstDarkX == 0 ? v.firstDarkX : v.lastDarkX) = x;
            }
            if (P(x, y) == kLight && P(x, y + 1) == kLight && P(x, y + 2) == kLight) {
                (v.firstLightX == 0 ? v.firstLightX : v.lastLightX) = x;
            }
            if (v.playerX == 0 && P(x, y) == kBlue && P(x, y + 1) == kBlue &&
                P(x + 1, y) == kBlue && P(x + 1, y + 1) == kBlue) {
                v.playerX = x + 1;
                v.playerY = y + 1;
            }
            if (v.targetX == 0 && P(x, y) == kRed && P(x, y + 1) == kRed && P(x + 1, y) == kRed &&
                P(x + 1, y + 1) == kRed) {
                v.targetX = x + 1;
                v.targetY = y + 1;
            }
        }
    }
}

TEST(ScanPass, AgreesWithDirectReadingOnRandomScenes) {
    std::mt19937 rng(12345);
    const std::int32_t palette[] = {kDark, kLight, kBlue, kRed, 0, 0xffffff};
    const double ratios[] = {1.0, 2.0, 1.5, 2.0};
    for (int round = 0; round < 200; ++round) {
        // Ratio 2 over a doubled scene, 1.5, which skips every third device
        // column and row, and ratio 2 over a scene that is not doubled, whose odd
        // device columns (never read) differ from the even ones, with widths odd
        // and even.
        const double ratio = ratios[round % 4];
        const bool doubled = round % 4 == 1;
        const int iw = 2 + int(rng() % 40);
        const int ih = 2 + int(rng() % 40);
        const int W = 1 + int(rng() % 45);
        const int H = 1 + int(rng() % 45);
        PixelImage c(iw, ih);
        // Clumps, so that triples and blocks occur, over a sparse speckle.
        for (int k = 0; k < 30; ++k) {
            c.rect(int(rng() % iw), int(rng() % ih), 1 + int(rng() % 3), 1 + int(rng() % 4),
                   palette[rng() % 6]);
        }
        const PixelImage img = doubled ? c.scaled(2) : c;
        ScanValues fast;
        ScanValues slow;
        for (int pass = 0; pass < 2; ++pass) {
            locator::scanPass(img.view(ratio), W, H, fast);
            referencePass(img.view(ratio), W, H, slow);
        }
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

}  // namespace

namespace {

// Row 0 and column 0 are scanned like any other.
TEST(ScanPassEdges, BlocksAndTriplesOnRowAndColumnZero) {
    PixelImage canvas(315, 120);
    canvas.rect(0, 50, 2, 2, kBlue);
    canvas.rect(100, 0, 2, 2, kRed);
    canvas.vline(5, 0, 3, kLight);
    canvas.vline(9, 0, 3, kDark);
    ScanValues v;
    locator::scanPass(canvas.view(), 315, 120, v);
    EXPECT_EQ(v, (ScanValues{.firstDarkX = 9,
                             .firstLightX = 5,
                             .playerX = 1,
                             .playerY = 51,
                             .targetX = 101,
                             .targetY = 1}));
}

// The design's colour table, as a capture holds each colour (a 0xffRRGGBB word),
// independent of the colour values the scan keeps.
TEST(ScanColours, TheDesignsFourColoursAreFound) {
    const std::uint32_t darkGrey = 0xff666666u;   // 102, 102, 102
    const std::uint32_t lightGrey = 0xff999999u;  // 153, 153, 153
    const std::uint32_t blue = 0xff0033ccu;       // 0, 51, 204
    const std::uint32_t red = 0xffff0000u;        // 255, 0, 0
    PixelImage canvas(315, 120);
    auto put = [&](int x, int y, std::uint32_t raw) {
        canvas.pixels[std::size_t(y) * canvas.width + x] = raw;
    };
    for (int y = 10; y < 13; ++y) {
        put(20, y, darkGrey);
        put(40, y, lightGrey);
    }
    for (int y = 60; y < 62; ++y) {
        for (int x = 80; x < 82; ++x) {
            put(x, y, blue);
            put(x + 50, y, red);
        }
    }
    ScanValues v;
    locator::scanPass(canvas.view(), 315, 120, v);
    EXPECT_EQ(v, (ScanValues{.firstDarkX = 20,
                             .firstLightX = 40,
                             .playerX = 81,
                             .playerY = 61,
                             .targetX = 131,
                             .targetY = 61}));
}

}  // namespace
