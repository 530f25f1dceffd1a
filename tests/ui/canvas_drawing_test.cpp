// The overlay canvas: pictures drawn opaque into the retained image, clipped at
// its edges, kept across hiding and resizing, and mouse presses reported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "locator/markers.h"
#include "ui/canvas.h"

namespace {

// Opaque white as 0xAARRGGBB; pixels are compared exactly, alpha included.
constexpr QRgb kWhite = 0xFFFFFFFF;
const QSize kOverlay(315, 120);

// A window with the canvas in it, sized like the overlay.
struct Overlay {
    // Declared before the canvas because the canvas is built with it as parent. The window then
    // owns the canvas and deletes it, hence the raw pointer. The resize comes after the canvas
    // exists and without showing the window.
    QWidget window;
    ui::Canvas* canvas;
    Overlay() : canvas(new ui::Canvas(&window)) { window.resize(kOverlay); }
};

// `bytes` is a function, so a picture is produced when a test asks for it and not during static
// initialisation. `anchor` is the marked point's offset from the picture's top left corner.
struct Picture {
    std::string name;
    std::function<QByteArray()> bytes;
    QPoint anchor;
};

const std::vector<Picture> kPictures = {
    {"edge", locator::edgeMarker, QPoint(3, 5)},
    {"player", locator::playerMarker, QPoint(6, 6)},
    {"target", locator::targetMarker, QPoint(6, 6)},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; failures then show the name instead of raw bytes.
void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.name;
}

// What drawing a picture must put into a 16 x 16 square: its own colours, and
// opaque white where it is transparent.
QRgb expectedPixel(const QImage& decoded, int x, int y) {
    const QRgb p = decoded.pixel(x, y);
    return qAlpha(p) == 0 ? kWhite : p;
}

int nonWhitePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) != kWhite;
        }
    }
    return n;
}

TEST(Canvas, StartsWhiteAtItsWindowSize) {
    Overlay o;
    EXPECT_EQ(o.canvas->image().size(), kOverlay);
    EXPECT_EQ(nonWhitePixels(o.canvas->image()), 0);
}

class PictureOnCanvas : public ::testing::TestWithParam<Picture> {};

// Drawn over another marker, so that "opaque" shows: the transparent pixels
// must cover what was there with white, not let it through.
TEST_P(PictureOnCanvas, DrawnOpaqueWithMarkedPointOnAnchor) {
    const Picture& pic = GetParam();
    const QImage decoded = QImage::fromData(pic.bytes(), "GIF");
    // Bytes that fail to decode give a null image, so this stops the test before the loops read
    // pixels from it.
    ASSERT_EQ(decoded.size(), QSize(16, 16));
    Overlay o;
    const QPoint marked(150, 60);
    // For the edge marker this is (150 - 3, 60 - 5) = (147, 55).
    const QPoint corner = marked - pic.anchor;
    // The shift by (1, 2) keeps the lower copy of the same picture from lining up with the one on
    // top, where leftover ink would go unnoticed.
    for (const auto& under : kPictures) {
        o.canvas->drawPicture(under.bytes(), corner.x() + 1, corner.y() + 2);
    }
    o.canvas->drawPicture(pic.bytes(), corner.x(), corner.y());

    const QImage image = o.canvas->image();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(image.pixel(corner.x() + x, corner.y() + y), expectedPixel(decoded, x, y))
                << "picture pixel " << x << "," << y;
        }
    }
    // The marked point itself: the ink of the pen, the hole of a ring.
    const QRgb atMark = image.pixel(marked);
    // The edge marker has green ink at its anchor, so green must clearly exceed red and blue; the
    // other two have a transparent hole there, which must come out white.
    if (pic.name == "edge") {
        EXPECT_GT(qGreen(atMark), qRed(atMark) + 60);
        EXPECT_GT(qGreen(atMark), qBlue(atMark) + 60);
    } else {
        EXPECT_EQ(atMark, kWhite);
    }
}

// `at` is where the picture's top left corner goes, in canvas pixels, and may lie outside the
// canvas.
struct Clip {
    std::string name;
    QPoint at;
};

void PrintTo(const Clip& c, std::ostream* os) {
    *os << c.name;
}

class ClippedPicture : public ::testing::TestWithParam<std::tuple<Picture, Clip>> {};

// Against the same picture drawn whole elsewhere: the part inside the canvas
// matches, and nothing else changes.
TEST_P(ClippedPicture, ShowsOnlyThePartInsideTheCanvas) {
    const auto& [pic, clip] = GetParam();
    Overlay whole;
    const QPoint inside(40, 40);
    whole.canvas->drawPicture(pic.bytes(), inside.x(), inside.y());
    const QImage reference = whole.canvas->image().copy(QRect(inside, QSize(16, 16)));

    Overlay o;
    o.canvas->drawPicture(pic.bytes(), clip.at.x(), clip.at.y());
    const QImage image = o.canvas->image();
    ASSERT_EQ(image.size(), kOverlay);
    const QRect square(clip.at, QSize(16, 16));
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y);
            // Subtracting the corner turns a canvas pixel into a picture pixel: with the corner at
            // (-6, -6), canvas pixel (0, 0) must show picture pixel (6, 6).
            const QRgb want = square.contains(p) ? reference.pixel(p - clip.at) : kWhite;
            covered += square.contains(p);
            ASSERT_EQ(image.pixel(p), want) << "canvas pixel " << x << "," << y;
        }
    }
    // Checks that the loop really compared the visible part: RightEdge starts at x = 310, so 5
    // columns by 16 rows give 80. For a picture wholly outside, the intersection is empty and the
    // count is 0.
    EXPECT_EQ(covered, (square & QRect(QPoint(0, 0), kOverlay)).width() *
                           (square & QRect(QPoint(0, 0), kOverlay)).height());
}

// The cases include both sides of the limit: at (-15, -15) one pixel remains visible, while at x =
// -16 the 16-pixel picture has just left. LeftAndBottom leaves 6 columns by 4 rows.
const Clip kClips[] = {
    {"UnmarkedRingCorner", {-6, -6}},
    {"TopLeftAlmostOut", {-15, -15}},
    {"WhollyOutside", {-16, 3}},
    {"RightEdge", {kOverlay.width() - 5, 50}},
    {"BottomEdge", {100, kOverlay.height() - 9}},
    {"BottomRightCorner", {kOverlay.width() - 1, kOverlay.height() - 1}},
    {"LeftAndBottom", {-10, kOverlay.height() - 4}},
    {"FarAway", {-100000, 100000}},
};

INSTANTIATE_TEST_SUITE_P(Pictures, PictureOnCanvas, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return info.param.name; });
// Three pictures by eight positions give 24 tests, with names such as edge_RightEdge; names must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Edges, ClippedPicture,
                         ::testing::Combine(::testing::ValuesIn(kPictures),
                                            ::testing::ValuesIn(kClips)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(Canvas, ClearRemovesEveryMarker) {
    Overlay o;
    o.canvas->drawPicture(locator::playerMarker(), 10, 10);
    // At (300, 110) the square passes the right and bottom edges, so clearing is also checked
    // after a clipped drawing.
    o.canvas->drawPicture(locator::edgeMarker(), 300, 110);
    // Without this the test would pass on a canvas that had drawn nothing.
    ASSERT_GT(nonWhitePixels(o.canvas->image()), 0);
    o.canvas->clear();
    EXPECT_EQ(nonWhitePixels(o.canvas->image()), 0);
    EXPECT_EQ(o.canvas->image().size(), kOverlay);
}

TEST(Canvas, BytesThatAreNoPictureDrawNothing) {
    Overlay o;
    // This starts with a genuine GIF signature, so recognising the header is not enough to reject
    // it.
    o.canvas->drawPicture(QByteArray("GIF89a not really"), 10, 10);
    o.canvas->drawPicture(QByteArray(), 0, 0);
    EXPECT_EQ(nonWhitePixels(o.canvas->image()), 0);
}

// The markers stay through hide and show, and the screen shows the retained image.
TEST(Canvas, MarkersSurviveHideAndShowAndArePainted) {
    Overlay o;
    o.window.show();
    o.canvas->drawPicture(locator::targetMarker(), 100, 50);
    o.canvas->drawPicture(locator::playerMarker(), -6, -6);
    const QImage drawn = o.canvas->image();
    o.window.hide();
    QApplication::processEvents();
    o.window.show();
    QApplication::processEvents();
    EXPECT_EQ(o.canvas->image(), drawn);
    // QImage equality compares the format as well as the pixels, so the grab is converted first.
    const QImage painted = o.canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted, drawn);
}

// Drawn while hidden right after the window grew: nothing is clipped to the old
// size, and a later narrowing keeps what still fits.
TEST(Canvas, FollowsItsWindowSizeKeepingContent) {
    Overlay o;
    o.canvas->drawPicture(locator::edgeMarker(), 200, 100);
    const QImage before = o.canvas->image();

    // Qt holds back a hidden widget's resize event until it is shown, so the canvas cannot rely on
    // having received one before the next draw.
    o.window.resize(400, 200);
    // The square ends at (395, 195): wholly inside the new size and wholly outside the old one.
    o.canvas->drawPicture(locator::targetMarker(), 380, 180);
    QImage image = o.canvas->image();
    ASSERT_EQ(image.size(), QSize(400, 200));
    EXPECT_EQ(o.canvas->geometry(), QRect(0, 0, 400, 200));
    EXPECT_EQ(image.copy(QRect(QPoint(0, 0), kOverlay)), before);
    EXPECT_NE(image.pixel(380 + 7, 180), kWhite);  // the target's top stripe
    // A pixel in the newly gained area that no marker touches must be white.
    EXPECT_EQ(image.pixel(390, 10), kWhite);

    // The edge marker spans x 200 to 215 and survives the cut at 250, while the target at 380 is
    // lost, so the result must equal the left part of the first image.
    o.window.resize(250, 120);
    o.window.show();
    QApplication::processEvents();
    image = o.canvas->image();
    ASSERT_EQ(image.size(), QSize(250, 120));
    EXPECT_EQ(image, before.copy(0, 0, 250, 120));
}

struct Press {
    std::string name;
    Qt::MouseButton button;
    QPointF at;
    std::string expected;  // "" when no signal
};

void PrintTo(const Press& p, std::ostream* os) {
    *os << p.name;
}

class CanvasPress : public ::testing::TestWithParam<Press> {};

TEST_P(CanvasPress, ReportsButtonAndPixel) {
    const Press& press = GetParam();
    Overlay o;
    o.window.show();
    std::vector<std::string> seen;
    // Both signals write to one list, so comparing the whole list also catches a report for the
    // wrong button or a second one.
    QObject::connect(o.canvas, &ui::Canvas::leftPressed, [&](int x, int y) {
        seen.push_back("left " + std::to_string(x) + "," + std::to_string(y));
    });
    QObject::connect(o.canvas, &ui::Canvas::rightPressed, [&](int x, int y) {
        seen.push_back("right " + std::to_string(x) + "," + std::to_string(y));
    });
    // Shift is held to show that a modifier does not keep a press from being reported.
    QMouseEvent event(QEvent::MouseButtonPress, press.at, o.canvas->mapToGlobal(press.at),
                      press.button, press.button, Qt::ShiftModifier);
    // sendEvent delivers before it returns, so the list is complete at the checks below, and the
    // event may live on the stack.
    QApplication::sendEvent(o.canvas, &event);
    if (press.expected.empty()) {
        EXPECT_TRUE(seen.empty());
    } else {
        EXPECT_EQ(seen, std::vector<std::string>{press.expected});
    }
}

// Fraction expects 7,3 from (7.75, 3.5): positions are cut down to the pixel they lie in, where
// rounding would give 8,4. Right presses in the last column, 314 of a width of 315.
INSTANTIATE_TEST_SUITE_P(Buttons, CanvasPress,
                         ::testing::Values(Press{"Left", Qt::LeftButton, {10, 20}, "left 10,20"},
                                           Press{"Right", Qt::RightButton, {314, 0}, "right 314,0"},
                                           Press{
                                               "Fraction", Qt::LeftButton, {7.75, 3.5}, "left 7,3"},
                                           Press{"Middle", Qt::MiddleButton, {5, 5}, ""}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
