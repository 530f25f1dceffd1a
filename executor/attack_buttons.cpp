#include "executor/attack_buttons.h"

#include <algorithm>
#include <cmath>

#include "executor/hold_space.h"
#include "executor/hold_time.h"

namespace executor {

using ui::Control;

namespace {

// The table's row fired by `button`, or nothing for a control that is no attack
// button.
const solver::ShotResultRow* rowOf(Control button) {
    for (const solver::ShotResultRow& row : solver::kShotResultTable) {
        if (row.attack == button) {
            return &row;
        }
    }
    return nullptr;
}

// Fixed holds of the high, half and small throw.
std::optional<std::chrono::milliseconds> fixedHold(Control button) {
    using std::chrono::milliseconds;
    const solver::ShotResultRow* row = rowOf(button);
    if (!row || row->kind != solver::ShotKind::ThrowAngle) {
        return std::nullopt;
    }
    switch (row->throwKind) {
        case solver::ThrowKind::High:
            return milliseconds(3850);
        case solver::ThrowKind::Half:
            return milliseconds(2425);
        case solver::ThrowKind::Small:
            return milliseconds(1675);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Control> powerLabelOf(Control button) {
    const solver::ShotResultRow* row = rowOf(button);
    if (!row || row->kind != solver::ShotKind::FixedAnglePower) {
        return std::nullopt;
    }
    return row->label;
}

std::optional<std::chrono::milliseconds> attackHoldTime(Control button, const ui::Ui& ui) {
    if (const auto fixed = fixedHold(button)) {
        return fixed;
    }
    if (const auto label = powerLabelOf(button)) {
        return powerTextToHoldTime(ui.text(*label));
    }
    return std::nullopt;
}

std::optional<QString> missingPowerReason(Control button, const ui::Ui& ui) {
    const auto label = powerLabelOf(button);
    if (!label) {
        return std::nullopt;
    }
    const QString text = ui.text(*label).trimmed();
    if (text.isEmpty()) {
        return QStringLiteral("还没有力度,请先按F3或手动定位.未攻击.");
    }
    bool number = false;
    const double power = text.toDouble(&number);
    if (!number || !std::isfinite(power)) {
        return QStringLiteral("力度\"%1\"不是数字,未攻击.").arg(text);
    }
    // The solver shows 0 when the target lies beyond every fixed angle's reach;
    // a zero hold would still tap SPACE and waste a real shot.
    if (power == 0.0) {
        return outOfReachNote();
    }
    if (std::signbit(power)) {
        return QStringLiteral("力度%1为负,未攻击.").arg(text);
    }
    return std::nullopt;
}

QString outOfReachNote() {
    return QStringLiteral("目标超出射程(力度为0),未攻击.");
}

QString busyNote() {
    return QStringLiteral("正在攻击,这次点击未执行.");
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
    if (const auto why = missingPowerReason(button, ui)) {
        ui.showNote(button, *why);
        return;
    }
    // Read once, at the click: a refresh of the labels during the hold changes
    // nothing about it.
    if (const auto hold = attackHoldTime(button, ui)) {
        gate.hold([&] { holdSpace(ui, keys, waiter, *hold, priority); });
    }
}

}  // namespace executor
