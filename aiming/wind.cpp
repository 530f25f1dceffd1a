#include "aiming/wind.h"

#include <string>

#include "aiming/results.h"
#include "platform/gbk.h"
#include "solver/numbers.h"
#include "solver/shot_solver.h"

namespace aiming {

using solver::numberToText;
using solver::textToNumber;
using ui::Control;

double readWind(const ui::Ui& ui) {
    return textToNumber(ui.text(Control::WindBox));
}

QString removeHyphens(const QString& text) {
    const std::string gbk = platform::toGbk(text);
    std::string out;
    out.reserve(gbk.size());
    for (std::size_t pos = 0; pos < gbk.size();) {
        const auto len = static_cast<std::size_t>(platform::gbkCharLength(gbk, pos));
        if (!(len == 1 && gbk[pos] == '-')) {
            out.append(gbk, pos, len);
        }
        pos += len;
    }
    return platform::fromGbk(out);
}

void onTailWindClicked(ui::Ui& ui) {
    ui.setText(Control::WindBox, removeHyphens(ui.text(Control::WindBox)));
}

void onHeadWindClicked(ui::Ui& ui) {
    // Two writes, each a content change: the first refresh sees the bare value.
    ui.setText(Control::WindBox, removeHyphens(ui.text(Control::WindBox)));
    ui.setText(Control::WindBox, QLatin1Char('-') + ui.text(Control::WindBox));
}

void applyWindDirection(ui::Ui& ui) {
    if (ui.isChecked(Control::TailWind)) {
        onTailWindClicked(ui);
    } else {
        onHeadWindClicked(ui);
    }
}

void onWindSliderChanged(ui::Ui& ui) {
    const int position = ui.sliderPosition(Control::WindSlider);
    const double strength = (position - 1) * 0.1;
    ui.setText(Control::WindBox, numberToText(strength));
    applyWindDirection(ui);
}

void onWindTextChanged(solver::AimState& aim, ui::Ui& ui) {
    // Parsed here once, so the results never go back to the box's text.
    aim.wind = readWind(ui);
    // Without both marks there is nothing to aim at, and the labels stay empty.
    if (solver::bothMarked(aim)) {
        refreshShotResults(aim, ui);
    } else {
        clearShotResults(ui);
    }
    ui.focusGameView();
}

}  // namespace aiming
