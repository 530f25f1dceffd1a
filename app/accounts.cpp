/*
 * Pure helpers on account lists and names: lists are taken by value and a changed copy is
 * returned, so the caller's own list stays as it was until it stores the result.
 */
#include "app/accounts.h"

namespace app {
namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == QChar(0x3000);
}

}  // namespace

QString accountKey(const Account& account) {
    return QString::number(account.serverNumber) + u'/' + account.userName;
}

QString trimmedSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isSpace(text[first])) {
        ++first;
    }
    // A text of spaces alone has first == end by now, so this loop is skipped and the result is
    // empty.
    while (end > first && isSpace(text[end - 1])) {
        --end;
    }
    return text.mid(first, end - first);
}

QList<Account> withAccount(QList<Account> accounts, const Account& account) {
    accounts.removeAll(account);
    accounts.prepend(account);
    // With 20 entries, a new account makes 21 and the last is cut; one already listed only moves
    // to the front.
    if (accounts.size() > kMaxAccounts) {
        accounts.resize(kMaxAccounts);
    }
    return accounts;
}

QList<Account> withoutAccount(QList<Account> accounts, const Account& account) {
    accounts.removeAll(account);
    return accounts;
}

QStringList userNamesOf(const QList<Account>& accounts, int serverNumber) {
    QStringList names;
    for (const Account& a : accounts) {
        if (a.serverNumber == serverNumber) {
            names << a.userName;
        }
    }
    return names;
}

}  // namespace app
