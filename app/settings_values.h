#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

#include "app/accounts.h"
#include "app/scan_key.h"
#include "app/settings_file.h"

// What the settings window shows and changes, as plain values.
namespace app {

struct SettingsValues {
    QKeyCombination scanKey = kDefaultScanKey;
    QString startPage;    // as the settings file would hold it
    QString accountHost;  // host[:port]
    QString portalHost;   // host[:port]
    bool softwareDrawing = false;
    std::optional<QRect> windArea;  // in game view pixels; nothing: no wind is read
    QList<Account> accounts;        // the remembered accounts, most recent first
    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// The settings file's entries that differ between `before` and `after`, in the
// window's order; the accounts are kept by the account memory, not here.
QList<SettingChange> settingsChanges(const SettingsValues& before, const SettingsValues& after);

// The accounts in `before` that `after` no longer lists.
QList<Account> forgottenAccounts(const SettingsValues& before, const SettingsValues& after);

}  // namespace app
