#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The accounts whose passwords the keyring keeps: server group and user name only.
// The list is kept most recent first; the settings file stores it.
namespace app {

struct Account {
    int serverNumber = 0;
    QString userName;
    friend bool operator==(const Account&, const Account&) = default;
};

// No more are remembered; the oldest goes first.
inline constexpr int kMaxAccounts = 20;

// The account's key in the keyring: "<server number>/<user name>". The number has
// no "/", so no two accounts share a key.
QString accountKey(const Account& account);

// Leading and trailing half-width and full-width spaces removed, as the login
// removes them before it sends the name and the password.
QString trimmedSpaces(const QString& text);

// `account` first, any older copy of it dropped, at most kMaxAccounts.
QList<Account> withAccount(QList<Account> accounts, const Account& account);
QList<Account> withoutAccount(QList<Account> accounts, const Account& account);
// The user names remembered for one server group, most recent first.
QStringList userNamesOf(const QList<Account>& accounts, int serverNumber);

}  // namespace app
