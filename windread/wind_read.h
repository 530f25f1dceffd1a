#pragma once

#include <optional>
#include <string>

#include "windread/digit_reader.h"
#include "windread/glyph_line.h"

namespace windread {

// Where the target lies from the player, as the scan found them.
enum class TargetSide { Unknown, Left, Right };

// A wind display read, or the reason it was not.
struct WindReading {
    bool sure = false;
    int tenths = 0;  // strength in tenths: 0..99
    // Tail wind (true) or head wind (false); nothing when the display shows no
    // direction, or the wind is 0.
    std::optional<bool> tail;
    // The digits' shapes, also when unsure: a correction names them.
    std::vector<Glyph> digits;
};

// Reads the wind a game shows in `image`: the strength from its digits (one, or
// two with a point between), the direction from a sign (minus: head wind) or from
// an arrow, which means a tail wind when it points from the player toward the
// target. Unsure when the display is not understood, a digit is not sure, or an
// arrow shows but its way, or the target's side, is not known.
WindReading readWind(const GreyImage& image, DigitReader& reader, TargetSide target);

// The text a player would type for a sure reading: "2.5", "-0.3", "4".
std::string windText(const WindReading& reading);

}  // namespace windread
