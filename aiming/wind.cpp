#include "aiming/wind.h"

#include <cmath>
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

namespace {

// The box's text with the sign of a tail or a head wind. Each write is a content
// change of its own; a head wind takes two, so the first refresh sees the bare value.
void writeDirection(ui::Ui& ui, bool tailWind) {
    ui.setText(Control::WindBox, removeHyphens(ui.text(Control::WindBox)));
    if (!tailWind) {
        ui.setText(Control::WindBox, QLatin1Char('-') + ui.text(Control::WindBox));
    }
}

}  // namespace

void onTailWindClicked(ui::Ui& ui) {
    writeDirection(ui, true);
    ui.focusGameView();
}

void onHeadWindClicked(ui::Ui& ui) {
    writeDirection(ui, false);
    ui.focusGameView();
}

void applyWindDirection(ui::Ui& ui) {
    writeDirection(ui, ui.isChecked(Control::TailWind));
}

void onWindSliderChanged(ui::Ui& ui) {
    // The direction as chosen before the writes: the bare strength written first
    // shows as a tail wind for a moment.
    const bool tailWind = ui.isChecked(Control::TailWind);
    const int position = ui.sliderPosition(Control::WindSlider);
    const double strength = (position - 1) * 0.1;
    ui.setText(Control::WindBox, numberToText(strength));
    writeDirection(ui, tailWind);
    ui.focusGameView();
}

QString windNote(const QString& text, double wind) {
    const solver::NumberShape shape = solver::leadingNumberShape(text);
    if (!shape.hasDigit) {
        // An empty box, a lone sign or point is a number still being typed.
        QString bare = removeHyphens(text);
        bare.remove(QLatin1Char('+')).remove(QLatin1Char('.'));
        return bare.trimmed().isEmpty()
                   ? QString()
                   : QStringLiteral("“%1”不是数字，按无风（0）计算。").arg(text);
    }
    if (std::fabs(wind) > kSliderMaxWind) {
        return QStringLiteral("风力%1超出滑块的范围（0～3.9），仍按%1计算。")
            .arg(numberToText(std::fabs(wind)));
    }
    return {};
}

void onWindTextChanged(solver::AimState& aim, ui::Ui& ui) {
    // Parsed here once, so the results never go back to the box's text.
    const QString text = ui.text(Control::WindBox);
    aim.wind = textToNumber(text);
    // The direction buttons show the text's sign, whoever wrote it.
    const bool headWind = solver::leadingNumberShape(text).negative;
    ui.setChecked(Control::TailWind, !headWind);
    ui.setChecked(Control::HeadWind, headWind);
    // Without both marks there is nothing to aim at, and the labels stay empty.
    if (solver::bothMarked(aim)) {
        refreshShotResults(aim, ui);
    } else {
        clearShotResults(ui);
    }
    const QString note = windNote(text, aim.wind);
    if (!note.isEmpty()) {
        ui.showNote(Control::WindBox, note);
    }
}

}  // namespace aiming
