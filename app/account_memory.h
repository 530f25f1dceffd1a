#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "app/accounts.h"

namespace platform {
class SecretStore;
}  // namespace platform

namespace ui {
class Ui;
}  // namespace ui

namespace app {

// The accounts the launcher remembers: their passwords in the keyring (ticked
// "记住密码" at a successful login), their server groups and names in the settings
// file. Keyring calls never block: their answers fill the login row when they
// come, if the row still shows the account they are for.
class AccountMemory {
public:
    // `settingsFile` empty: the list is not kept (the keyring still is).
    AccountMemory(ui::Ui& ui, platform::SecretStore& store, QString settingsFile);
    ~AccountMemory();

    // After the login row was restored: asks whether a keyring answers, offers the
    // server group's accounts and, when the row shows a remembered account, ticks
    // the box and fetches its password.
    void start(int serverNumber);
    // Another server group was chosen: its accounts are offered.
    void offerAccounts(int serverNumber);
    // An account was picked from the user-name box's list.
    void onAccountPicked(int serverNumber);
    // Delete on an account in the list: its password and its entry go.
    void onAccountForgotten(int serverNumber);
    // The settings window forgot these accounts: their passwords and entries go.
    void forget(const QList<Account>& gone, int shownServerNumber);
    // A login with these credentials succeeded (name and password as sent, trimmed).
    void afterLogin(int serverNumber, const QString& userName, const QString& password);

    const QList<Account>& accounts() const { return accounts_; }
    bool keyringAvailable() const { return available_; }

private:
    void fetchPassword(const Account& account);
    void keep(QList<Account> accounts);
    void report(const QString& line);

    ui::Ui& ui_;
    platform::SecretStore& store_;
    QString settingsFile_;
    QList<Account> accounts_;
    bool available_ = true;  // until the keyring's first answer says otherwise
    // Answers that come after this object is gone find the token expired.
    std::shared_ptr<AccountMemory*> self_;
};

}  // namespace app
