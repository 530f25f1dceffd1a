#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

#include "solver/aim_state.h"
#include "ui/ui.h"
#include "windread/digit_reader.h"
#include "windread/wind_read.h"

namespace locator {

// Beside the wind box when a scan could not read the wind the game shows.
QString windUnreadNote();

// Where the target lies from the player, once both are marked.
windread::TargetSide targetSide(const solver::AimState& aim);

// The wind box's new text for a reading, as a player would type it; a display
// without a direction keeps the one chosen now. Nothing when the reading is unsure.
std::optional<QString> windBoxText(const windread::WindReading& reading, bool headWindChosen);

// The part `part` of a picture of `whole` (both in logical screen coordinates),
// with the picture's device pixel ratio. Null when the part is not inside.
QImage partOf(const QImage& picture, const QRect& whole, const QRect& part);

// Reads the wind in `picture` (the area the player marked) and writes it into the
// wind box, whose handler gives the direction buttons and the results; an unsure
// read leaves the box as it is and says so beside it.
void showWindReading(ui::Ui& ui, const solver::AimState& aim, const QImage& picture,
                     windread::DigitReader& reader);

}  // namespace locator
