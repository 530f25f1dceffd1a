#pragma once

#include <QString>

#include "solver/aim_state.h"
#include "ui/ui.h"

// Handlers of the wind controls: the slider, the direction buttons (tail wind
// and head wind), and the wind box, whose text is where the wind is written; the
// aim keeps its number. A head wind is the text with a leading "-".
namespace aiming {

// The wind as the wind box shows it now, read with textToNumber; positive is a
// tail wind.
double readWind(const ui::Ui& ui);

// The text without any ASCII "-". The full-width minus "－" stays.
QString removeHyphens(const QString& text);

// The strongest wind the slider can write; a stronger one can still be typed.
constexpr double kSliderMaxWind = 3.9;

// Gives the wind box the sign of the selected direction button: drops every "-",
// and with HeadWind selected puts one "-" in front (two writes then).
void applyWindDirection(ui::Ui& ui);

// Slider position p writes the wind (p - 1) * 0.1 with the direction selected
// before the move, then hands the keys to the game.
void onWindSliderChanged(ui::Ui& ui);

// Direction buttons: they edit the wind box text, then hand the keys to the game.
void onTailWindClicked(ui::Ui& ui);
void onHeadWindClicked(ui::Ui& ui);

// The note a wind text earns beside the box: one that is no number (and so counts
// as no wind), or a wind the slider cannot show. Empty for a sound one, and for an
// empty box or a lone sign, which the player is still typing.
QString windNote(const QString& text, double wind);

// Every change of the wind box: the aim takes the new wind, the direction buttons
// show its sign, then new results (none while the player or the target is not
// marked), and a note for a text that needs one. The keys stay where they are: a
// player typing keeps them until the box gives them back (Return, Tab, a pause).
void onWindTextChanged(solver::AimState& aim, ui::Ui& ui);

}  // namespace aiming
