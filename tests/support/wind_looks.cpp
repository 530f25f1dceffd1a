/*
 * Paints synthetic wind readouts and works out the text a reader should report for them. A fixed
 * table of looks supplies fonts, colours and arrows; a case pairs an index into that table with a
 * wind, a scale and a seed. Drawing measures the text and arrow as outline paths, sizes the image
 * around them, paints the background and then the shapes on top. The expected text is derived from
 * the same look and wind rather than from the picture, so the two must follow the same rules for
 * digits, signs and arrows. Randomness comes from seeded generators, without any global state.
 */
#include "support/wind_looks.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace wind_looks {
namespace {

bool hasArrow(const Look& look) {
    return look.arrow != Arrow::None;
}

// The strength's digits, with a point unless the look drops ".0".
QString digitsOf(const Look& look, const Display& d) {
    // Strength is kept in whole tenths, so no floating-point rounding can reach the text: 25 gives
    // "2.5", 30 gives "3.0", or "3" when the look drops the point, and 0 gives "0.0" or "0".
    return (look.wholeWithoutPoint && d.tenths % 10 == 0)
               ? QString::number(d.tenths / 10)
               : QStringLiteral("%1.%2").arg(d.tenths / 10).arg(d.tenths % 10);
}

// The text drawn: the digits, and a sign where the look shows one.
QString shownText(const Look& look, const Display& d) {
    const QString digits = digitsOf(look, d);
    // Calm has no direction, so it carries no sign even in a look that shows both.
    if (d.tenths == 0) {
        return digits;
    }
    if (look.sign == Sign::Minus && !d.tail) {
        return QStringLiteral("-") + digits;
    }
    if (look.sign == Sign::Both) {
        return (d.tail ? QStringLiteral("+") : QStringLiteral("-")) + digits;
    }
    // Reached by looks without a sign, and by a tail wind in a look that marks head winds alone;
    // there the missing minus is what tells the reader the direction.
    return digits;
}

// Builds the arrow with its box starting at (0, 0), so draw() can size and place it like the text.
// Arrow::None gives an empty path.
QPainterPath arrowPath(Arrow kind, double h, bool right) {
    // Drawn pointing right from (0, 0), `h` being the font's size; mirrored for left.
    QPainterPath p;
    switch (kind) {
        case Arrow::Line: {
            // The floor of 2 keeps the shaft visible at small sizes; it takes effect below 14 px,
            // where h / 7 drops under 2.
            const double shaft = std::max(2.0, h / 7);
            const double length = 1.6 * h, headLength = 0.45 * h, headHalf = 0.27 * h;
            // The shaft runs 1 px into the head so that no seam shows between them. At h = 14 it
            // ends at x = 17.1 while the head starts at 16.1.
            p.addRect(0, headHalf - shaft / 2, length - headLength + 1, shaft);
            QPolygonF head({QPointF(length - headLength, 0), QPointF(length, headHalf),
                            QPointF(length - headLength, 2 * headHalf)});
            p.addPolygon(head);
            // addPolygon leaves its subpath open. Filling would close it anyway, but a stroked
            // outline would lack the head's back edge.
            p.closeSubpath();
            break;
        }
        case Arrow::Block: {
            const double length = 1.6 * h, headLength = 0.6 * h, headHalf = 0.4 * h;
            const double shaft = 0.35 * h;
            p.addRect(0, headHalf - shaft / 2, length - headLength + 1, shaft);
            p.addPolygon(QPolygonF({QPointF(length - headLength, 0), QPointF(length, headHalf),
                                    QPointF(length - headLength, 2 * headHalf)}));
            p.closeSubpath();
            break;
        }
        case Arrow::Triangle:
            p.addPolygon(
                QPolygonF({QPointF(0, 0), QPointF(1.3 * h, 0.4 * h), QPointF(0, 0.8 * h)}));
            p.closeSubpath();
            break;
        case Arrow::None:
            break;
    }
    // Shaft and head overlap and run the same way round, so the winding rule fills both; the
    // default odd-even rule would cut a hole where they overlap.
    p.setFillRule(Qt::WindingFill);
    if (!right) {
        // Mirrors with x' = w - x, which keeps the box where it was: at h = 10 a line arrow's tip
        // moves from x = 16 to 0 and its tail from 0 to 16.
        const double w = p.boundingRect().right();
        p = QTransform(-1, 0, 0, 1, w, 0).map(p);
    }
    return p;
}

// Must cover the whole area, because the image it paints on starts with undefined pixels. The seed
// matters to the busy background alone.
void paintBackground(QPainter& painter, const Look& look, const QRectF& area, unsigned seed) {
    switch (look.background) {
        case Background::Plain:
            painter.fillRect(area, look.back1);
            return;
        case Background::Gradient: {
            QLinearGradient g(area.topLeft(), area.bottomRight());
            g.setColorAt(0, look.back1);
            g.setColorAt(1, look.back2);
            painter.fillRect(area, g);
            return;
        }
        case Background::Busy: {
            painter.fillRect(area, look.back1);
            QRandomGenerator random(seed);
            const auto tone = [&] {
                // Between the look's two colours: busy, but never as light or dark as
                // the text itself.
                const double t = random.bounded(1.0);
                // One t serves the three channels, so the tone lies on the straight line between
                // the two colours: (60, 90, 50) and (170, 150, 110) at t = 0.5 give (115, 120,
                // 80).
                return QColor::fromRgbF(
                    float(look.back1.redF() + t * (look.back2.redF() - look.back1.redF())),
                    float(look.back1.greenF() + t * (look.back2.greenF() - look.back1.greenF())),
                    float(look.back1.blueF() + t * (look.back2.blueF() - look.back1.blueF())));
            };
            // Shapes take turns by index: 14 ellipses, 13 rectangles and 13 lines. They may run
            // over the area's edge, where the painter clips them.
            for (int i = 0; i < 40; ++i) {
                const QPointF at(random.bounded(area.width()), random.bounded(area.height()));
                const QSizeF size(4 + random.bounded(area.height()),
                                  4 + random.bounded(area.height()));
                // Reset on each round, since the line branch leaves a pen set that would otherwise
                // outline the next ellipse.
                painter.setPen(Qt::NoPen);
                painter.setBrush(tone());
                if (i % 3 == 0) {
                    painter.drawEllipse(QRectF(at, size));
                } else if (i % 3 == 1) {
                    painter.drawRect(QRectF(at, size));
                } else {
                    painter.setPen(QPen(tone(), 1 + random.bounded(3)));
                    painter.drawLine(at, at + QPointF(size.width(), -size.height()));
                }
            }
            return;
        }
    }
}

void paintShape(QPainter& painter, const QPainterPath& path, const QColor& fill,
                const QColor& outline, double outlineWidth) {
    // The stroke is centred on the path and the fill comes after it, covering the inner half. A 2
    // px outline thus shows 1 px outside the shape, and thin glyph stems keep their full width.
    if (outline.isValid()) {
        painter.strokePath(path,
                           QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.fillPath(path, fill);
}

}  // namespace

// Built on the first call and shared afterwards. Cases refer to looks by position, and the
// position also enters their strengths, so reordering or inserting rows changes the corpus; append
// new looks instead.
const std::vector<Look>& looks() {
    using enum Background;
    // One look a row: name, face, px, bold, text, outline, background and its two
    // colours, arrow, its place and colour (none: the text's), sign, whole numbers
    // without ".0".
    // clang-format off
    static const std::vector<Look> all = {
        {"white outlined over terrain, line arrow after", "DejaVu Sans", 14, true, Qt::white, QColor(20, 20, 20), Busy, QColor(60, 90, 50), QColor(170, 150, 110), Arrow::Line, ArrowPlace::After, {}, Sign::None, false},
        {"small dark on a light panel, minus", "Nimbus Sans", 10, false, QColor(25, 25, 25), {}, Plain, QColor(235, 232, 220), {}, Arrow::None, ArrowPlace::After, {}, Sign::Minus, false},
        {"yellow serif on navy, triangle before", "DejaVu Serif", 18, true, QColor(255, 220, 40), {}, Plain, QColor(20, 30, 70), {}, Arrow::Triangle, ArrowPlace::Before, {}, Sign::None, false},
        {"light mono over a dark busy sky, plus and minus", "Nimbus Mono PS", 12, true, QColor(240, 240, 240), {}, Busy, QColor(15, 20, 40), QColor(80, 90, 120), Arrow::None, ArrowPlace::After, {}, Sign::Both, false},
        {"large geometric outlined over a sky, block arrow above", "URW Gothic", 24, false, Qt::white, QColor(0, 0, 0), Gradient, QColor(90, 150, 220), QColor(200, 220, 240), Arrow::Block, ArrowPlace::Above, {}, Sign::None, false},
        {"cyan round on dark blue, red line arrow before, whole numbers", "WenQuanYi Micro Hei", 16, false, QColor(90, 230, 255), {}, Plain, QColor(10, 25, 60), {}, Arrow::Line, ArrowPlace::Before, QColor(255, 120, 90), Sign::None, true},
        {"dark red book face over light rubble, minus", "URW Bookman", 20, true, QColor(110, 0, 0), {}, Busy, QColor(230, 225, 210), QColor(150, 160, 170), Arrow::None, ArrowPlace::After, {}, Sign::Minus, false},
        {"narrow white on grey, triangle above", "Nimbus Sans Narrow", 11, true, Qt::white, {}, Plain, QColor(110, 110, 110), {}, Arrow::Triangle, ArrowPlace::Above, {}, Sign::None, false},
        {"black outlined yellow over grass, block arrow after", "C059", 22, true, QColor(255, 235, 60), QColor(0, 0, 0), Busy, QColor(40, 110, 40), QColor(120, 170, 80), Arrow::Block, ArrowPlace::After, {}, Sign::None, false},
    };
    // clang-format on
    return all;
}

// Differs from the drawn text in two ways. A head wind shown by an arrow gets a minus that is not
// in the picture: "2.5" beside an arrow away from the target is expected as "-2.5". A drawn "+" is
// left out: "+2.5" is expected as "2.5". Calm gets no minus, although its arrow is still drawn.
QString expectedText(const Look& look, const Display& d) {
    const QString digits = digitsOf(look, d);
    const bool shown = d.tenths != 0 && (hasArrow(look) || look.sign == Sign::Both ||
                                         (look.sign == Sign::Minus && !d.tail));
    return (shown && !d.tail ? QStringLiteral("-") : QString()) + digits;
}

QImage draw(const Look& look, const Display& d, int scale, unsigned seed) {
    QFont font(look.family);
    // Pixels rather than points, so the size does not depend on the screen's resolution.
    font.setPixelSize(look.pixelSize);
    font.setBold(look.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QString text = shownText(look, d);
    // The box of the outlines drawn, which every Qt release measures alike.
    QPainterPath shape;
    shape.addText(QPointF(0, 0), font, text);
    const QRectF textBox = shape.boundingRect();
    const double h = look.pixelSize;
    // A tail wind blows toward the target, a head wind away from it. With the target on the left,
    // tail gives false (arrow left) and head gives true (arrow right).
    const bool pointsRight = d.tail == d.targetRight;
    const QPainterPath arrow = arrowPath(look.arrow, h, pointsRight);
    const QRectF arrowBox = arrow.boundingRect();
    const double gap = 0.4 * h;
    const double outlineWidth = look.outline.isValid() ? std::max(2.0, h / 7) : 0;

    // The display's own size, then the area: a margin around it, which also moves
    // it about the area from one seed to the next.
    double width = textBox.width();
    double height = textBox.height();
    if (hasArrow(look)) {
        if (look.arrowPlace == ArrowPlace::Above) {
            width = std::max(width, arrowBox.width());
            height += gap + arrowBox.height();
        } else {
            width += gap + arrowBox.width();
            height = std::max(height, arrowBox.height());
        }
    }
    // Scrambling the seed gives the margins a different sequence from the background, which uses
    // the plain seed. Unsigned overflow simply wraps.
    QRandomGenerator random(seed * 7919u + 17u);
    const double marginX = 6 + random.bounded(6);
    const double marginY = 5 + random.bounded(5);
    // The extra 6 is 3 px of slack on each side, matching the 3 in origin. A width of 40 with
    // margin 8 and outline 2 gives 66: the display starts at 13 and leaves 13 on the right.
    const QSize area(int(std::ceil(width + 2 * marginX + 2 * outlineWidth + 6)),
                     int(std::ceil(height + 2 * marginY + 2 * outlineWidth + 6)));

    QImage image(area * scale, QImage::Format_RGB32);
    // Set before the painter is created, so all painting below is in logical pixels: at scale 2 a
    // 66 px wide area becomes 132 device pixels without any change to the coordinates.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, look, QRectF(QPointF(0, 0), QSizeF(area)), seed);

    const QPointF origin(marginX + outlineWidth + 3, marginY + outlineWidth + 3);
    QPointF textAt = origin;
    QPointF arrowAt = origin;
    if (hasArrow(look)) {
        // The offsets must agree with the width and height summed above. Along the shared axis the
        // smaller of text and arrow is centred; for After, text 30 wide at 14 px puts a line arrow
        // at 35.6, and 22.4 more ends it at the total of 58.
        switch (look.arrowPlace) {
            case ArrowPlace::Above:
                textAt += QPointF((width - textBox.width()) / 2, arrowBox.height() + gap);
                arrowAt += QPointF((width - arrowBox.width()) / 2, 0);
                break;
            case ArrowPlace::Before:
                textAt += QPointF(arrowBox.width() + gap, (height - textBox.height()) / 2);
                arrowAt += QPointF(0, (height - arrowBox.height()) / 2);
                break;
            case ArrowPlace::After:
                textAt += QPointF(0, (height - textBox.height()) / 2);
                arrowAt += QPointF(textBox.width() + gap, (height - arrowBox.height()) / 2);
                break;
        }
    }
    // Glyph outlines are placed relative to the baseline, so their box starts above y = 0;
    // subtracting its corner puts the visible ink exactly at textAt.
    paintShape(painter, shape.translated(textAt - textBox.topLeft()), look.text, look.outline,
               outlineWidth);
    if (hasArrow(look)) {
        paintShape(painter, arrow.translated(arrowAt - arrowBox.topLeft()),
                   look.arrowColour.isValid() ? look.arrowColour : look.text, look.outline,
                   outlineWidth);
    }
    return image;
}

// Returns looks x 2 scales x perLookAndScale cases, grouped by look and then scale: 10 gives 180
// for the nine looks. Zero or less gives none.
std::vector<Case> corpus(int perLookAndScale, unsigned seed) {
    std::vector<Case> cases;
    QRandomGenerator random(seed);
    for (std::size_t look = 0; look < looks().size(); ++look) {
        for (const int scale : {1, 2}) {
            for (int i = 0; i < perLookAndScale; ++i) {
                // 37 shares no factor with 100, so 100 consecutive values of i give 100 different
                // strengths; a shorter run still has no repeats. Look 0 at scale 1 starts 0.5,
                // 4.2, 7.9, 1.6.
                Display d;
                // Every strength from 0.0 to 9.9 comes up, in a shuffled order.
                d.tenths = int((std::size_t(i) * 37 + look * 11 + std::size_t(scale) * 5) % 100);
                d.tail = random.bounded(2) == 0;
                d.targetRight = random.bounded(2) == 0;
                // The case carries its own seed, so a single failing one can be drawn again
                // without the rest. The directions and this seed come from one sequence, so an
                // added or moved draw changes the later cases.
                cases.push_back({look, d, scale, random.generate()});
            }
        }
    }
    return cases;
}

}  // namespace wind_looks
