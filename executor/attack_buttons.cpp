#include "executor/attack_buttons.h"

#include <algorithm>
#include <cmath>

#include "executor/hold_space.h"
#include "executor/hold_time.h"
#include "ui/shot_controls.h"

namespace executor {

using ui::Control;

namespace {

// The place of the shot fired by `button`, or nothing for a control that is no
// attack button.
std::optional<std::size_t> shotOf(Control button) {
    for (std::size_t i = 0; i < ui::kShotControls.size(); ++i) {
        if (ui::kShotControls[i].attack == button) {
            return i;
        }
    }
    return std::nullopt;
}

// Fixed holds of the high, half and small throw.
std::chrono::milliseconds throwHold(solver::ThrowKind kind) {
    using std::chrono::milliseconds;
    switch (kind) {
        case solver::ThrowKind::High:
            return milliseconds(3850);
        case solver::ThrowKind::Half:
            return milliseconds(2425);
        case solver::ThrowKind::Small:
            break;
    }
    return milliseconds(1675);
}

}  // namespace

std::optional<Attack> readAttack(Control button, const ui::Ui& ui) {
    const std::optional<std::size_t> shot = shotOf(button);
    if (!shot) {
        return std::nullopt;
    }
    const solver::ShotRow& row = solver::kShots[*shot];
    const bool throwAngle = row.kind == solver::ShotKind::ThrowAngle;
    const QString what = throwAngle ? QStringLiteral("角度") : QStringLiteral("力度");
    const QString text = ui.text(ui::kShotControls[*shot].label).trimmed();
    const auto noShot = [](QString why) { return Attack{std::chrono::milliseconds(0), why}; };
    if (text.isEmpty()) {
        return noShot(QStringLiteral("还没有%1，请先自动定位或手动定位。未攻击。").arg(what));
    }
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || !std::isfinite(value)) {
        return noShot(QStringLiteral("%1“%2”不是数字，未攻击。").arg(what, text));
    }
    if (throwAngle) {
        // The throw's power is fixed, so its hold would fire whatever the angle;
        // the game aims only from 0 to 90 degrees, and the solver's formula leaves
        // that range for a target beyond the throw's reach or in a strong wind.
        if (value < 0.0 || value > 90.0) {
            return noShot(
                QStringLiteral("角度%1不在0到90度之间，游戏无法以此角度发射，未攻击。").arg(text));
        }
        return Attack{throwHold(row.throwKind), {}};
    }
    // The solver shows 0 when the target lies beyond every fixed angle's reach;
    // a zero hold would still tap SPACE and waste a real shot.
    if (value == 0.0) {
        return noShot(outOfReachNote());
    }
    if (std::signbit(value)) {
        return noShot(QStringLiteral("力度%1为负，未攻击。").arg(text));
    }
    // The hold follows the text as shown, by the game's rule for its bytes.
    return Attack{powerTextToHoldTime(text), {}};
}

QString outOfReachNote() {
    return QStringLiteral("目标超出射程（力度为0），未攻击。");
}

QString busyNote() {
    return QStringLiteral("正在攻击，这次点击未执行。");
}

void onAttackClicked(Control button, ui::Ui& ui, ui::KeySender& keys,
                     platform::PumpingWaiter& waiter, HoldGate& gate,
                     platform::ThreadPriority& priority) {
    if (std::find(kAttackButtons.begin(), kAttackButtons.end(), button) == kAttackButtons.end()) {
        return;
    }
    // A second hold would press and release SPACE inside the first one.
    if (gate.holding()) {
        ui.showNote(button, busyNote());
        return;
    }
    // Read once, at the click: a refresh of the labels during the hold changes
    // nothing about it.
    const std::optional<Attack> attack = readAttack(button, ui);
    if (!attack) {
        return;
    }
    if (!attack->noShot.isEmpty()) {
        ui.showNote(button, attack->noShot);
        return;
    }
    gate.hold([&] { holdSpace(ui, keys, waiter, attack->hold, priority); });
}

}  // namespace executor
