#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

// Wind displays as a game might draw them, for the reader's tests and benchmark:
// each look a font, size, colours, outline, background and arrow of its own.
namespace wind_looks {

enum class Background { Plain, Gradient, Busy };
enum class Arrow { None, Line, Block, Triangle };
enum class ArrowPlace { Before, After, Above };
enum class Sign { None, Minus, Both };  // Minus: head winds only; Both: + and -

struct Look {
    const char* name;
    QString family;
    int pixelSize;  // of the font, in logical pixels
    bool bold;
    QColor text;
    QColor outline;  // invalid: none
    Background background;
    QColor back1, back2;
    Arrow arrow;
    ArrowPlace arrowPlace;
    QColor arrowColour;  // invalid: the text's
    Sign sign;
    bool wholeWithoutPoint;  // "3" for 3.0
};

// The looks of the corpus: at least eight, together every kind above.
const std::vector<Look>& looks();

struct Display {
    int tenths = 0;    // 0..99
    bool tail = true;  // the arrow points toward the target, or the sign is +
    bool targetRight = true;
};

// The display drawn in an area with a margin on every side, at `scale` device
// pixels per logical pixel (the image's devicePixelRatio). `seed` picks the busy
// background's shapes and the display's place in the area.
QImage draw(const Look& look, const Display& display, int scale, unsigned seed);

// The text a player would type for it: "2.5", "-2.5", "3".
QString expectedText(const Look& look, const Display& display);

struct Case {
    std::size_t look;
    Display display;
    int scale;
    unsigned seed;
};

// `perLookAndScale` displays of each look at scales 1 and 2, their winds spread over
// 0.0 .. 9.9, the same on every run for the same `seed` (which picks directions,
// places and backgrounds).
constexpr unsigned kCorpusSeed = 20270104u;
std::vector<Case> corpus(int perLookAndScale, unsigned seed = kCorpusSeed);

}  // namespace wind_looks
