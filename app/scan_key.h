#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

#include "app/addresses.h"

// The key that starts a scan: F3 unless the user chose another in the settings.
namespace app {

inline constexpr QKeyCombination kDefaultScanKey{Qt::Key_F3};

// The key as the user reads it ("F3", "Ctrl+F5").
QString scanKeyName(QKeyCombination key);

// One key, with any modifiers, that the game does not need: SPACE fires, the arrow
// keys aim and move, N skips, Escape stops a scan, with or without modifiers. Nor
// Return and Tab, which confirm a login and move between fields.
Checked<QKeyCombination> checkScanKey(const QKeySequence& sequence);

// As the settings file writes it ("F3", "Ctrl+F5"): Qt's portable text.
QString scanKeyText(QKeyCombination key);
Checked<QKeyCombination> parseScanKey(const QString& text);

}  // namespace app
