#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "locator/wind_scan.h"
#include "support/qstring_print.h"
#include "support/recording_ui.h"

namespace {

using testing_support::RecordingUi;
using ui::Control;
using windread::TargetSide;

// Gives the digits the test names, and counts the displays it was shown.
struct FakeDigits : windread::DigitReader {
    std::optional<std::vector<int>> answer;
    int reads = 0;
    std::optional<std::vector<int>> read(const windread::GlyphLine&) override {
        ++reads;
        return answer;
    }
};

// A wind display drawn with blocks: two digits 10 x 16 with a point between, light
// on a dark panel, at `at` in a picture `size` large. Digits of that height are
// read at their own size only.
QImage display(QSize size, QPoint at, bool minus = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 30, 60));
    QPainter p(&image);
    p.fillRect(QRect(at, QSize(10, 16)), Qt::white);
    p.fillRect(QRect(at + QPoint(13, 13), QSize(3, 3)), Qt::white);
    p.fillRect(QRect(at + QPoint(19, 0), QSize(10, 16)), Qt::white);
    if (minus) {
        p.fillRect(QRect(at + QPoint(-10, 7), QSize(7, 3)), Qt::white);
    }
    return image;
}

TEST(WindBoxText, WritesTheReadingWithTheDirectionItShowsOrTheOneChosen) {
    struct Case {
        bool sure;
        int tenths;
        std::optional<bool> tail;
        bool headWindChosen;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {true, 25, true, true, QStringLiteral("2.5")},
        {true, 25, false, false, QStringLiteral("-2.5")},
        // No direction shown: the one chosen stays, either way.
        {true, 25, std::nullopt, false, QStringLiteral("2.5")},
        {true, 25, std::nullopt, true, QStringLiteral("-2.5")},
        // No wind has no direction.
        {true, 0, std::nullopt, true, QStringLiteral("0.0")},
        {false, 25, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        windread::WindReading r;
        r.sure = c.sure;
        r.tenths = c.tenths;
        r.tail = c.tail;
        r.digits.resize(2);
        EXPECT_EQ(locator::windBoxText(r, c.headWindChosen), c.text) << c.tenths;
    }
}

TEST(TargetSide, FollowsTheMarks) {
    struct Case {
        int playerX, targetX;
        TargetSide side;
    };
    const Case cases[] = {
        {10, 90, TargetSide::Right},  {90, 10, TargetSide::Left},    {0, 90, TargetSide::Unknown},
        {10, 0, TargetSide::Unknown}, {50, 50, TargetSide::Unknown},
    };
    for (const Case& c : cases) {
        solver::AimState aim;
        aim.playerX = c.playerX;
        aim.targetX = c.targetX;
        EXPECT_EQ(locator::targetSide(aim), c.side) << c.playerX << " " << c.targetX;
    }
}

TEST(PartOf, CutsThePartAtEveryScale) {
    for (const int ratio : {1, 2}) {
        QImage whole(QSize(100, 50) * ratio, QImage::Format_RGB32);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::black);
        whole.setPixel(QPoint(30, 20) * ratio, qRgb(255, 0, 0));
        const QRect wholeArea(500, 300, 100, 50);
        const QImage part = locator::partOf(whole, wholeArea, QRect(530, 320, 10, 5));
        ASSERT_EQ(part.size(), QSize(10, 5) * ratio) << ratio;
        EXPECT_EQ(part.devicePixelRatio(), ratio);
        EXPECT_EQ(part.pixel(0, 0), qRgb(255, 0, 0)) << ratio;
        // The last column and row of the whole, and one past them.
        EXPECT_FALSE(locator::partOf(whole, wholeArea, QRect(590, 340, 10, 10)).isNull());
        EXPECT_TRUE(locator::partOf(whole, wholeArea, QRect(591, 340, 10, 10)).isNull());
        EXPECT_TRUE(locator::partOf(whole, wholeArea, QRect(530, 320, 0, 5)).isNull());
        EXPECT_TRUE(locator::partOf(QImage(), wholeArea, QRect(530, 320, 10, 5)).isNull());
    }
}

struct WindReadingTest : testing::Test {
    RecordingUi ui;
    solver::AimState aim;
    FakeDigits digits;
    WindReadingTest() {
        ui.texts[Control::WindBox] = QStringLiteral("1.0");
        aim.playerX = 20;
        aim.targetX = 200;
    }
};

TEST_F(WindReadingTest, ASureReadIsWrittenAsTyped) {
    digits.answer = std::vector<int>{2, 5};
    locator::showWindReading(ui, aim, display({70, 36}, {20, 10}, true), digits);
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("text WindBox=-2.5")});
}

TEST_F(WindReadingTest, AnUnsureReadLeavesTheBoxAndSaysSo) {
    struct Case {
        const char* what;
        QImage picture;
        int reads;
    };
    const Case cases[] = {
        // Read at its own size and three larger ones; at all sizes but one both
        // splits of the picture give these blocks alike, and are read once.
        {"the digits are not sure", display({70, 36}, {20, 10}), 5},
        {"no display in the area", QImage(QSize(60, 30), QImage::Format_RGB32), 0},
        {"no picture", QImage(), 0},
    };
    for (const Case& c : cases) {
        ui.log.clear();
        digits.reads = 0;
        locator::showWindReading(ui, aim, c.picture, digits);
        EXPECT_EQ(ui.log, QStringList{QStringLiteral("note WindBox=风力未识别，请手动输入。")})
            << c.what;
        EXPECT_EQ(ui.texts[Control::WindBox], QStringLiteral("1.0")) << c.what;
        EXPECT_EQ(digits.reads, c.reads) << c.what;
    }
}

}  // namespace
