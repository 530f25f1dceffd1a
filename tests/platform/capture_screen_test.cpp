#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/screen_capture.h"
#include "support/wait.h"

namespace {

// A borderless window, placed exactly (no window manager under Xvfb, and it
// bypasses one anyway), painted by the test.
class PaintedWindow : public QWidget {
public:
    PaintedWindow(QRect geometry, std::function<void(QPainter&)> paint)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint),
          paint_(std::move(paint)) {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_(p);
    }

private:
    std::function<void(QPainter&)> paint_;
};

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 51, 204);
const QColor kGrey(102, 102, 102);

// Shows the window and waits until the screen shows its reference pixel.
std::unique_ptr<PaintedWindow> showWindow(QRect geometry, std::function<void(QPainter&)> paint,
                                          QPoint probe, QColor expected) {
    auto w = std::make_unique<PaintedWindow>(geometry, std::move(paint));
    w->show();
    platform::QtScreenCapture capture;
    testing_support::waitFor([&] {
        const QImage shot = capture.grab(probe.x(), probe.y(), probe.x() + 1, probe.y() + 1);
        return !shot.isNull() && shot.pixelColor(0, 0) == expected;
    });
    return w;
}

TEST(ScreenCapture, PixelsAtTheirPlace) {
    // Left half red, right half blue, at (100, 80), 60 x 40.
    auto window = showWindow(
        QRect(100, 80, 60, 40),
        [](QPainter& p) {
            p.fillRect(0, 0, 30, 40, kRed);
            p.fillRect(30, 0, 30, 40, kBlue);
        },
        QPoint(159, 119), kBlue);

    platform::QtScreenCapture capture;
    const QImage image = capture.grab(90, 70, 170, 130);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(80, 60));
    EXPECT_EQ(image.devicePixelRatio(), QGuiApplication::primaryScreen()->devicePixelRatio());
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool inside = x >= 10 && x < 70 && y >= 10 && y < 50;
            if (!inside) {
                EXPECT_NE(c, kRed) << x << "," << y;
                EXPECT_NE(c, kBlue) << x << "," << y;
            } else {
                ASSERT_EQ(c, x < 40 ? kRed : kBlue) << x << "," << y;
            }
        }
    }
}

// A rectangle reaching past the screen is cut to it; pixel (0, 0) is the screen
// pixel at the cut corner.
TEST(ScreenCapture, LimitedToTheScreen) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int sw = screen.width();
    const int sh = screen.height();
    // Top-left corner: a grey 5 x 4 patch in a red window.
    auto topLeft = showWindow(
        QRect(0, 0, 30, 20),
        [](QPainter& p) {
            p.fillRect(0, 0, 30, 20, kRed);
            p.fillRect(0, 0, 5, 4, kGrey);
        },
        QPoint(29, 19), kRed);
    // Bottom-right corner: a blue window whose last 3 columns and 2 rows are grey.
    auto bottomRight = showWindow(
        QRect(sw - 30, sh - 20, 30, 20),
        [](QPainter& p) {
            p.fillRect(0, 0, 30, 20, kBlue);
            p.fillRect(27, 0, 3, 20, kGrey);
            p.fillRect(0, 18, 30, 2, kGrey);
        },
        QPoint(sw - 30, sh - 20), kBlue);

    platform::QtScreenCapture capture;
    const QImage a = capture.grab(-10, -5, 20, 10);
    ASSERT_EQ(a.size(), QSize(20, 10));
    EXPECT_EQ(a.pixelColor(0, 0), kGrey);
    EXPECT_EQ(a.pixelColor(4, 3), kGrey);
    EXPECT_EQ(a.pixelColor(5, 3), kRed);
    EXPECT_EQ(a.pixelColor(4, 4), kRed);
    EXPECT_EQ(a.pixelColor(19, 9), kRed);

    const QImage b = capture.grab(sw - 10, sh - 10, sw + 50, sh + 40);
    ASSERT_EQ(b.size(), QSize(10, 10));
    EXPECT_EQ(b.pixelColor(0, 0), kBlue);
    EXPECT_EQ(b.pixelColor(6, 7), kBlue);
    EXPECT_EQ(b.pixelColor(7, 0), kGrey);
    EXPECT_EQ(b.pixelColor(0, 8), kGrey);
    EXPECT_EQ(b.pixelColor(9, 9), kGrey);
}

TEST(ScreenCapture, EmptyRectangleGivesNoImage) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Row {
        int left, top, right, bottom;
    };
    const Row rows[] = {
        {10, 10, 10, 50},                                   // no width
        {10, 10, 50, 10},                                   // no height
        {50, 10, 20, 30},                                   // right left of left
        {-50, -50, -10, -10},                               // above and left of it
        {screen.width() + 10, 0, screen.width() + 40, 20},  // right of it
        {0, screen.height(), 40, screen.height() + 20},     // below it
    };
    platform::QtScreenCapture capture;
    for (const Row& r : rows) {
        EXPECT_TRUE(capture.grab(r.left, r.top, r.right, r.bottom).isNull())
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

}  // namespace
