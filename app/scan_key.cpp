/*
 * Turns key combinations into text and back, and decides which may start a scan. Text goes through
 * parseScanKey into checkScanKey, which returns either a usable key or a Chinese reason for
 * refusing it. No state is kept between calls.
 */
#include "app/scan_key.h"

namespace app {

QString scanKeyName(QKeyCombination key) {
    // The names on the keys, whatever language Qt's own texts are in.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

namespace {

// A key of the game in a player's words, with its modifiers: "空格键", "Shift+方向键".
QString gameKeyWord(QKeyCombination key) {
    QString word;
    switch (key.key()) {
        case Qt::Key_Space:
            word = QStringLiteral("空格键");
            break;
        case Qt::Key_N:
            word = QStringLiteral("N 键");
            break;
        case Qt::Key_Escape:
            word = QStringLiteral("Esc 键");
            break;
        // Only the arrow keys get here, because checkScanKey calls this just for its game-key
        // cases. A key added there needs its own word here, or the message calls it an arrow key.
        default:
            word = QStringLiteral("方向键");
            break;
    }
    const QString name = scanKeyName(key);
    // For "Shift+Left" the last plus is at 5, so the first 6 characters stay and the result is
    // "Shift+方向键".
    const qsizetype plus = name.lastIndexOf(u'+', name.size() - 2);
    return plus < 0 ? word : name.left(plus + 1) + word;
}

}  // namespace

// parseScanKey reads this same format, so the two must change together or stored keys no longer
// load.
QString scanKeyText(QKeyCombination key) {
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

Checked<QKeyCombination> checkScanKey(const QKeySequence& sequence) {
    if (sequence.isEmpty()) {
        return {std::nullopt, QStringLiteral("未设置按键")};
    }
    if (sequence.count() > 1) {
        return {std::nullopt, QStringLiteral("只能设置一个按键（可带Ctrl、Shift、Alt组合键）")};
    }
    const QKeyCombination key = sequence[0];
    // The modifiers are left out of the comparison, so Ctrl+Space is refused just like Space.
    switch (key.key()) {
        case Qt::Key_unknown:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return {std::nullopt, QStringLiteral("不是可用的按键")};
        case Qt::Key_Space:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_N:
        case Qt::Key_Escape:
            return {std::nullopt,
                    QStringLiteral(
                        "%1是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位")
                        .arg(gameKeyWord(key))};
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return {std::nullopt, QStringLiteral("%1用于确认输入或切换输入框，不能用来自动定位")
                                      .arg(scanKeyName(key))};
        default:
            break;
    }
    // Without the keypad flag, a keypad 5 and the 5 of the main row give the same combination.
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
    return {QKeyCombination(modifiers, key.key()), {}};
}

Checked<QKeyCombination> parseScanKey(const QString& text) {
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Text Qt cannot read gives an unknown key rather than an empty sequence.
    if (sequence.isEmpty() && !text.trimmed().isEmpty()) {
        return {std::nullopt, QStringLiteral("不是可用的按键")};
    }
    // Blank text arrives here as an empty sequence and is refused as not set.
    return checkScanKey(sequence);
}

}  // namespace app
