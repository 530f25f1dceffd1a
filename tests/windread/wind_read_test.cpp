#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/wind_looks.h"
#include "windread/glyph_templates.h"
#include "windread/tesseract_reader.h"
#include "windread/wind_read.h"

namespace {

using windread::Glyph;
using windread::Pointing;
using windread::TargetSide;

windread::GreyImage greyOf(const QImage& image) {
    return windread::luminanceOf(image.constBits(), image.width(), image.height(),
                                 image.bytesPerLine());
}

windread::TesseractReader& tesseract() {
    static windread::TesseractReader reader(TESSERACT_DATA_DIR);
    return reader;
}

struct LookCase {
    std::size_t look;
    int tenths;
    bool tail;
    bool targetRight;
    int scale;
    unsigned seed;
    const char* expected;
};

class CorpusTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(CorpusTest, ReadsTheWindAsShown) {
    const LookCase& c = GetParam();
    ASSERT_TRUE(tesseract().started());
    const wind_looks::Look& look = wind_looks::looks().at(c.look);
    const wind_looks::Display display{c.tenths, c.tail, c.targetRight};
    const QImage image = wind_looks::draw(look, display, c.scale, c.seed);
    const windread::WindReading reading = windread::readWind(
        greyOf(image), tesseract(), c.targetRight ? TargetSide::Right : TargetSide::Left);
    ASSERT_TRUE(reading.sure) << look.name;
    EXPECT_EQ(windread::windText(reading), c.expected) << look.name;
}

// Two displays of every look, at scale 1 and 2: arrows both ways, with the target
// on either side, signs, whole numbers, the least and the most wind.
INSTANTIATE_TEST_SUITE_P(
    Looks, CorpusTest,
    ::testing::Values(
        LookCase{0, 25, true, true, 1, 11, "2.5"}, LookCase{0, 99, false, false, 2, 12, "-9.9"},
        LookCase{1, 52, false, true, 1, 13, "-5.2"}, LookCase{1, 0, true, true, 2, 14, "0.0"},
        LookCase{2, 61, true, false, 1, 15, "6.1"}, LookCase{2, 48, false, true, 2, 16, "-4.8"},
        LookCase{3, 72, true, true, 1, 17, "7.2"}, LookCase{3, 9, false, false, 2, 18, "-0.9"},
        LookCase{4, 13, false, true, 1, 19, "-1.3"}, LookCase{4, 86, true, false, 2, 20, "8.6"},
        LookCase{4, 61, false, false, 2, 3431464677u, "-6.1"},
        // A 1 Tesseract names right, with less than 95 % confidence.
        LookCase{4, 41, false, false, 1, 1306337152u, "-4.1"},
        LookCase{5, 30, true, true, 1, 21, "3"}, LookCase{5, 57, false, false, 2, 22, "-5.7"},
        LookCase{6, 64, false, true, 1, 23, "-6.4"}, LookCase{6, 20, true, true, 2, 24, "2.0"},
        LookCase{6, 11, false, false, 1, 2610487822u, "-1.1"},
        LookCase{7, 61, true, false, 1, 25, "6.1"}, LookCase{7, 42, false, true, 2, 26, "-4.2"},
        LookCase{8, 1, false, false, 1, 27, "-0.1"}, LookCase{8, 75, true, true, 2, 28, "7.5"}));

// A picture drawn by hand: light text on a dark panel.
QImage panel(int width, int height, const std::function<void(QPainter&)>& paint) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 30, 60));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    paint(painter);
    return image;
}

void text(QPainter& painter, const QString& s, int x, int y) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(x, y, s);
}

TEST(WindRead, IsUnsureOfWhatIsNoWindDisplay) {
    struct Case {
        const char* what;
        QImage image;
    };
    const Case cases[] = {
        {"a plain panel", panel(80, 30, [](QPainter&) {})},
        {"ten and more", panel(90, 30, [](QPainter& p) { text(p, "12.5", 10, 22); })},
        {"two digits without a point", panel(80, 30, [](QPainter& p) { text(p, "25", 10, 22); })},
        {"a word", panel(90, 30, [](QPainter& p) { text(p, "WIND", 10, 22); })},
        {"a bar alone", panel(80, 30, [](QPainter& p) { p.fillRect(10, 12, 40, 4, Qt::white); })},
        {"no picture", QImage()},
    };
    for (const Case& c : cases) {
        const windread::WindReading reading =
            windread::readWind(greyOf(c.image), tesseract(), TargetSide::Right);
        EXPECT_FALSE(reading.sure) << c.what << ": " << windread::windText(reading);
    }
}

// A heavy face set tight runs the minus into the digit after it: one shape, a bar
// at its left. Split, it reads as shown; without the bar it is no minus.
TEST(WindRead, AMinusRunIntoItsDigitIsSplitFromIt) {
    const auto shown = [](bool bar) {
        return panel(80, 30, [bar](QPainter& p) {
            text(p, "6.1", 20, 22);
            if (bar) {
                p.fillRect(QRectF(12, 15, 10, 2.5), Qt::white);  // into the 6's left stroke
            }
        });
    };
    const struct {
        bool bar;
        const char* read;
    } cases[] = {{true, "-6.1"}, {false, "6.1"}};
    for (const auto& c : cases) {
        const QImage image = shown(c.bar);
        const std::optional<windread::GlyphLine> line = windread::findGlyphLine(greyOf(image));
        ASSERT_TRUE(line) << c.read;
        EXPECT_EQ(line->minus, c.bar) << c.read;
        EXPECT_EQ(line->digits.size(), 2u) << c.read;
        const windread::WindReading reading =
            windread::readWind(greyOf(image), tesseract(), TargetSide::Right);
        ASSERT_TRUE(reading.sure) << c.read;
        EXPECT_EQ(windread::windText(reading), c.read);
    }
}

// For displays a reader may fail on: read right, or not at all.
void expectRightOrUnsure(const QImage& image, TargetSide target, const char* shown,
                         const std::string& what) {
    const windread::WindReading reading = windread::readWind(greyOf(image), tesseract(), target);
    if (reading.sure) {
        EXPECT_EQ(windread::windText(reading), shown) << what;
    }
}

// Thin outlined digits at scale 1 break up: the outline's ring inside the 6 looks like
// a 0, and the outline around the whole text like an arrow. Read right or not at
// all, never "0".
TEST(WindRead, AnOutlineAroundTheDigitsIsNoArrow) {
    const wind_looks::Look& look = wind_looks::looks().at(4);
    for (const unsigned seed : {1918873496u, 1u, 2u, 3u}) {
        expectRightOrUnsure(wind_looks::draw(look, {56, true, true}, 1, seed), TargetSide::Right,
                            "5.6", std::to_string(seed));
    }
}

// Small digits Tesseract may name wrongly at some sizes and not at all at others:
// read at larger sizes until two reads agree, or by a clear majority, and never
// wrongly. Every row is right or unsure; those marked `read` are read.
TEST(WindRead, SmallDigitsAreReadAtSeveralSizes) {
    const struct {
        std::size_t look;
        int tenths;
        bool tail;
        unsigned seed;
        const char* shown;
        bool read;
        bool targetRight = true;
    } rows[] = {
        {1, 34, false, 655118006u, "-3.4", false},  // 10 px
        {1, 53, true, 3897730466u, "5.3", true},    // split only from twice the size
        {1, 45, true, 391201640u, "4.5", true},     // a single read each at 2 and 4 times
        {3, 49, false, 28951152u, "-4.9", false},   // 12 px, mono
        // 11 px, narrow: a 4 at its own size and at three times, a 3 at the others
        {7, 37, false, 3022065203u, "-3.7", true, false},
        // A 6 twice, an 8 once: not a clear enough majority to write.
        {7, 48, false, 594705193u, "-4.8", false},
    };
    for (const auto& row : rows) {
        const wind_looks::Look& look = wind_looks::looks().at(row.look);
        const QImage image =
            wind_looks::draw(look, {row.tenths, row.tail, row.targetRight}, 1, row.seed);
        const TargetSide side = row.targetRight ? TargetSide::Right : TargetSide::Left;
        expectRightOrUnsure(image, side, row.shown, look.name);
        if (row.read) {
            EXPECT_TRUE(windread::readWind(greyOf(image), tesseract(), side).sure)
                << look.name << " " << row.shown;
        }
    }
}

// Bold outlined digits over grass: not split at their own size, found at twice
// the size but not read, read once at three times as 9.9, the fill grown into its
// outline. One read against a display found and not read is not written.
TEST(WindRead, OneReadAgainstAnUnreadDisplayIsNotWritten) {
    const wind_looks::Look& look = wind_looks::looks().at(8);
    const QImage image = wind_looks::draw(look, {55, true, false}, 1, 572470184u);
    expectRightOrUnsure(image, TargetSide::Left, "5.5", look.name);
}

// A large serif 5 that Tesseract once took for a 3 with 97 %: never written as one.
TEST(WindRead, ADigitNamedWithLessThanTheConfidenceAskedIsNotWritten) {
    const wind_looks::Look& look = wind_looks::looks().at(2);
    const struct {
        int tenths;
        bool tail;
        unsigned seed;
        const char* shown;
    } rows[] = {
        {50, true, 595410264u, "5.0"},
        {57, false, 3099952383u, "-5.7"},
    };
    for (const auto& row : rows) {
        expectRightOrUnsure(wind_looks::draw(look, {row.tenths, row.tail, false}, 2, row.seed),
                            TargetSide::Left, row.shown, row.shown);
    }
}

// The practice range's thin outlined 5, captured from the game view: Tesseract
// names it 8 with 93 %. Not written.
TEST(WindRead, ThePagesThinFiveIsNotTakenForAnEight) {
    const QImage image = QImage(QStringLiteral(WIND_TEST_DATA "/practice-look4-wind-1.5.png"))
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    expectRightOrUnsure(image, TargetSide::Right, "-1.5", "the page's capture");
}

TEST(WindRead, AnArrowNeedsTheTargetsSide) {
    const wind_looks::Look& look = wind_looks::looks().at(0);  // arrows, no sign
    const QImage image = wind_looks::draw(look, {25, true, true}, 1, 11);
    EXPECT_FALSE(windread::readWind(greyOf(image), tesseract(), TargetSide::Unknown).sure);
    // Pointing right at a target on the left: away from it, a head wind.
    const windread::WindReading away =
        windread::readWind(greyOf(image), tesseract(), TargetSide::Left);
    ASSERT_TRUE(away.sure);
    EXPECT_EQ(windread::windText(away), "-2.5");
}

TEST(WindRead, ADisplayWithoutDirectionLeavesItOpen) {
    const QImage image = panel(80, 30, [](QPainter& p) { text(p, "3.4", 10, 22); });
    const windread::WindReading reading =
        windread::readWind(greyOf(image), tesseract(), TargetSide::Right);
    ASSERT_TRUE(reading.sure);
    EXPECT_EQ(reading.tenths, 34);
    EXPECT_FALSE(reading.tail.has_value());
    EXPECT_EQ(windread::windText(reading), "3.4");
}

std::ptrdiff_t threadsOfThisProcess() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
}

// A read leaves no thread behind: no team of threads stays to spin beside the
// game. Checked in a process of its own, where no read has run before.
TEST(TesseractReader, LeavesNoThreadBehind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readAndCount = [] {
        const std::ptrdiff_t before = threadsOfThisProcess();
        windread::TesseractReader reader(TESSERACT_DATA_DIR);
        const QImage image = panel(80, 30, [](QPainter& p) { text(p, "4.8", 10, 22); });
        const windread::WindReading reading =
            windread::readWind(greyOf(image), reader, TargetSide::Right);
        const std::ptrdiff_t after = threadsOfThisProcess();
        std::fprintf(stderr, "read %s; threads before %td, after %td\n",
                     windread::windText(reading).c_str(), before, after);
        std::fflush(stderr);
        // At once: the exit handlers (a sanitizer's leak report of the fonts
        // among them) are not this test's to judge.
        std::_Exit(reading.sure && after == before ? 0 : 1);
    };
    EXPECT_EXIT(readAndCount(), ::testing::ExitedWithCode(0), "read 4.8; threads before");
}

// The model comes from the folder the program names, never from the environment;
// without it the reader reads nothing, and says so through started().
TEST(TesseractReader, TakesItsModelFromTheFolderItIsGiven) {
    QTemporaryDir planted;
    ASSERT_TRUE(planted.isValid());
    QFile model(planted.filePath(QStringLiteral("eng.traineddata")));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("not a model");
    model.close();
    qputenv("TESSDATA_PREFIX", planted.path().toLocal8Bit());
    const QImage image = panel(80, 30, [](QPainter& p) { text(p, "3.4", 10, 22); });
    {
        windread::TesseractReader reader(TESSERACT_DATA_DIR);
        ASSERT_TRUE(reader.started());
        const windread::WindReading reading =
            windread::readWind(greyOf(image), reader, TargetSide::Right);
        EXPECT_TRUE(reading.sure);
        EXPECT_EQ(windread::windText(reading), "3.4");
    }
    {
        windread::TesseractReader reader(planted.filePath(QStringLiteral("missing")).toStdString());
        EXPECT_FALSE(reader.started());
        EXPECT_FALSE(windread::readWind(greyOf(image), reader, TargetSide::Right).sure);
    }
    qunsetenv("TESSDATA_PREFIX");
}

TEST(WindRead, LuminanceRefusesADescriptionNoPictureHas) {
    // A row as wide as the largest side, whose first four pixels are a sample.
    std::vector<std::uint32_t> pixels(4097, 0xff000000);
    pixels[0] = 0xffffffff, pixels[2] = 0xff808080, pixels[3] = 0xffff0000;
    const auto* bits = reinterpret_cast<const std::uint8_t*>(pixels.data());
    struct Case {
        const char* what;
        const std::uint8_t* bits;
        int width, height;
        std::ptrdiff_t bytesPerLine;
        bool empty;
    };
    const Case cases[] = {
        {"sound", bits, 2, 2, 8, false},
        {"no bits", nullptr, 2, 2, 8, true},
        {"rows shorter than their pixels", bits, 2, 2, 7, true},
        {"negative width", bits, -2, 2, 8, true},
        {"no rows", bits, 2, 0, 8, true},
        {"at the largest side", bits, 4096, 1, 4 * 4096, false},
        {"past the largest side", bits, 4097, 1, 4 * 4097, true},
    };
    for (const Case& c : cases) {
        const windread::GreyImage grey =
            windread::luminanceOf(c.bits, c.width, c.height, c.bytesPerLine);
        EXPECT_EQ(grey.pixels.empty(), c.empty) << c.what;
    }
    const windread::GreyImage grey = windread::luminanceOf(bits, 2, 2, 8);
    EXPECT_EQ(grey.pixels, (std::vector<std::uint8_t>{255, 0, 128, 76}));
}

// A glyph from rows of '#' (ink) and '.'.
Glyph glyphOf(const std::vector<std::string>& rows) {
    Glyph g;
    g.height = int(rows.size());
    g.width = int(rows.front().size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            g.mask.push_back(c == '#');
        }
    }
    return g;
}

// A block arrow pointing right: a head `head` rows high and as long, then a shaft
// of `shaft` rows, `length` columns, whose last column is a row shorter (as a
// smooth edge comes out); mirrored to point left.
Glyph blockArrow(int head, int shaft, int length, bool right) {
    Glyph g;
    g.width = length + head;
    g.height = head;
    g.mask.assign(std::size_t(g.width) * g.height, 0);
    const int top = (head - shaft) / 2;
    for (int x = 0; x < g.width; ++x) {
        const bool inHead = x >= length;
        const int half = inHead ? (g.width - 1 - x) * head / (2 * head) : 0;
        for (int y = 0; y < head; ++y) {
            const bool onShaft = !inHead && y >= top && y < top + shaft - (x == 0 ? 1 : 0);
            const bool onHead = inHead && std::abs(2 * y - (head - 1)) <= 2 * half + 1;
            if (onShaft || onHead) {
                g.mask[std::size_t(y) * g.width + (right ? x : g.width - 1 - x)] = 1;
            }
        }
    }
    return g;
}

TEST(ArrowPointing, FindsTheTipOfEveryKindOfArrow) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::optional<Pointing> pointing;
    };
    const Case cases[] = {
        {"line arrow right",
         {"..........#....", "..........###..", "###############", "..........###..",
          "..........#...."},
         Pointing::Right},
        {"line arrow left",
         {"....#..........", "..###..........", "###############", "..###..........",
          "....#.........."},
         Pointing::Left},
        {"triangle right",
         {"##.......", "####.....", "######...", "#########", "######...", "####.....",
          "##......."},
         Pointing::Right},
        {"triangle left",
         {".......##", ".....####", "...######", "#########", "...######", ".....####",
          ".......##"},
         Pointing::Left},
        {"a bar", {"##########", "##########", "##########"}, std::nullopt},
        {"a diamond",
         {"....#....", "..#####..", "#########", "..#####..", "....#...."},
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windread::arrowPointing(glyphOf(c.rows)), c.pointing) << c.what;
    }
    // A shaft half as thick as the head, whose end is no tip.
    EXPECT_EQ(windread::arrowPointing(blockArrow(16, 8, 20, true)), Pointing::Right);
    EXPECT_EQ(windread::arrowPointing(blockArrow(16, 8, 20, false)), Pointing::Left);
}

windread::GlyphLine lineOf(std::vector<Glyph> digits) {
    windread::GlyphLine line;
    line.digits = std::move(digits);
    return line;
}

TEST(GlyphTemplates, ReadsWhatItWasTaughtAndForgetsTheOldestPastItsCap) {
    const Glyph one = glyphOf({"..#", ".##", "..#", "..#", "..#", "..#", ".###"});
    const Glyph seven = glyphOf({"#####", "....#", "...#.", "..#..", "..#..", ".#...", ".#..."});
    windread::GlyphTemplates own;
    EXPECT_EQ(own.read(lineOf({one})), std::nullopt);  // knows nothing yet
    own.learn(one, 1);
    own.learn(seven, 7);
    EXPECT_EQ(own.read(lineOf({seven, one})), (std::vector<int>{7, 1}));
    // Not a digit: nothing learnt.
    own.learn(one, 10);
    own.learn(one, -1);
    EXPECT_EQ(own.size(), 2u);
    // Filled up with sevens to exactly the cap: the one is still known.
    while (own.size() < windread::GlyphTemplates::kMaxGlyphs) {
        own.learn(seven, 7);
    }
    EXPECT_EQ(own.read(lineOf({one})), (std::vector<int>{1}));
    // One more, and the oldest glyph, the one, is gone.
    own.learn(seven, 7);
    EXPECT_EQ(own.size(), windread::GlyphTemplates::kMaxGlyphs);
    EXPECT_EQ(own.read(lineOf({one})), std::nullopt);
}

// Names the digits as told, one answer per read in turn; nothing after the last.
struct ScriptedDigits : windread::DigitReader {
    std::vector<std::optional<std::vector<int>>> answers;
    std::size_t next = 0;
    std::optional<std::vector<int>> read(const windread::GlyphLine&) override {
        return next < answers.size() ? answers[next++] : std::nullopt;
    }
};

// Where reads differ, a reading is written only with more than twice the votes of
// any other.
TEST(WindRead, AReadingNeedsMoreThanTwiceTheVotesOfAnyOther) {
    const QImage image = panel(80, 30, [](QPainter& p) { text(p, "4.8", 10, 22); });
    const std::vector<int> a{4, 8}, b{4, 6};
    const struct {
        const char* what;
        std::vector<std::optional<std::vector<int>>> answers;
        const char* written;  // nullptr: unsure
    } cases[] = {
        {"two to one", {a, b, b}, nullptr},
        {"three to one", {a, b, b, b}, "4.6"},
        {"two alike, no other", {a, a}, "4.8"},
    };
    for (const auto& c : cases) {
        ScriptedDigits digits;
        digits.answers = c.answers;
        const windread::WindReading reading =
            windread::readWind(greyOf(image), digits, TargetSide::Right);
        EXPECT_EQ(reading.sure, c.written != nullptr) << c.what;
        if (c.written) {
            EXPECT_EQ(windread::windText(reading), c.written) << c.what;
        }
        EXPECT_GE(digits.next, c.answers.size()) << c.what << ": every answer asked for";
    }
}

TEST(TwoReads, GiveOneReadOnlyWhenTheyDoNotDiffer) {
    using Read = std::optional<std::vector<int>>;
    struct Case {
        Read first, second, agreed;
    };
    const Read none;
    const Case cases[] = {
        {std::vector<int>{2, 5}, std::vector<int>{2, 5}, std::vector<int>{2, 5}},
        {std::vector<int>{2, 5}, std::vector<int>{2, 6}, none},
        {std::vector<int>{2, 5}, std::vector<int>{2}, none},
        {std::vector<int>{3}, none, std::vector<int>{3}},
        {none, std::vector<int>{3}, std::vector<int>{3}},
        {none, none, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windread::agreed(c.first, c.second), c.agreed);
    }
}

TEST(WindText, WritesWhatAPlayerWouldType) {
    struct Case {
        int tenths;
        std::optional<bool> tail;
        std::size_t digits;
        const char* text;
    };
    const Case cases[] = {
        {25, true, 2, "2.5"},   {3, false, 2, "-0.3"},       {40, std::nullopt, 1, "4"},
        {99, false, 2, "-9.9"}, {0, std::nullopt, 2, "0.0"},
    };
    for (const Case& c : cases) {
        windread::WindReading r;
        r.sure = true;
        r.tenths = c.tenths;
        r.tail = c.tail;
        r.digits.resize(c.digits);
        EXPECT_EQ(windread::windText(r), c.text);
    }
}

}  // namespace
