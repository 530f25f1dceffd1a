/*
 * Compares two snapshots of the settings by value, one function for the file entries to rewrite
 * and one for the accounts dropped; equal snapshots give empty lists.
 */
#include "app/settings_values.h"

namespace app {

QList<SettingChange> settingsChanges(const SettingsValues& before, const SettingsValues& after) {
    QList<SettingChange> changes;
    if (after.scanKey != before.scanKey) {
        changes.append({kScanKeySetting, scanKeyText(after.scanKey)});
    }
    // Each row pairs a file key with the member it stores, so one loop compares all three texts.
    const struct {
        const QString& key;
        const QString SettingsValues::*value;
    } addresses[] = {
        {kStartPageSetting, &SettingsValues::startPage},
        {kAccountHostSetting, &SettingsValues::accountHost},
        {kPortalHostSetting, &SettingsValues::portalHost},
    };
    for (const auto& address : addresses) {
        if (after.*address.value != before.*address.value) {
            changes.append({address.key, after.*address.value});
        }
    }
    if (after.softwareDrawing != before.softwareDrawing) {
        changes.append({kDrawingSetting, after.softwareDrawing ? QStringLiteral("software")
                                                               : QStringLiteral("webgl")});
    }
    if (after.windArea != before.windArea) {
        // A cleared area must still be written, as empty text: storeSettings keeps entries it is
        // not given, so the old area would return.
        changes.append(
            {kWindAreaSetting, after.windArea ? windAreaText(*after.windArea) : QString()});
    }
    return changes;
}

QList<Account> forgottenAccounts(const SettingsValues& before, const SettingsValues& after) {
    QList<Account> gone;
    // Order and additions do not count: A, B, C before and C, D, A after give just B.
    for (const Account& account : before.accounts) {
        if (!after.accounts.contains(account)) {
            gone << account;
        }
    }
    return gone;
}

}  // namespace app
