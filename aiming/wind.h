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

// Gives the wind box the sign of the selected direction button: drops every "-",
// and with HeadWind selected puts one "-" in front (two writes then).
void applyWindDirection(ui::Ui& ui);

// Slider position p writes the wind (p - 1) * 0.1, then applies the direction.
void onWindSliderChanged(ui::Ui& ui);

// Direction buttons: they edit the wind box text; their checked state is the
// widgets' own.
void onTailWindClicked(ui::Ui& ui);
void onHeadWindClicked(ui::Ui& ui);

// Every change of the wind box: the aim takes the new wind, then new results
// (none while the player or the target is not marked), then the keys go back to
// the game.
void onWindTextChanged(solver::AimState& aim, ui::Ui& ui);

}  // namespace aiming
