/*
 * Keeps a list of accounts in the settings file in step with their passwords in the keyring. After
 * start() has read the list, changes to it go through keep(), which replaces accounts_ and writes
 * it out at once, while the keyring answers through callbacks that may find the object gone or the
 * login row changed. afterLogin() adds or drops an account on both sides, and forget() drops
 * several. A failed probe turns available_ off, and afterLogin() then leaves both sides alone.
 */
#include "app/account_memory.h"

#include "app/command_line.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "platform/secret_store.h"
#include "ui/ui.h"

namespace app {
namespace {

using platform::SecretAnswer;
using ui::Control;

const QString kNoKeyring = QStringLiteral("没有可用的密钥环（Secret Service），密码不会被保存。");

}  // namespace

// self_ points to a heap cell holding this, and callbacks keep only weak copies of it. As the last
// member declared it is destroyed first, and from then on those copies count as expired.
AccountMemory::AccountMemory(ui::Ui& ui, platform::SecretStore& store, QString settingsFile)
    : ui_(ui),
      store_(store),
      settingsFile_(std::move(settingsFile)),
      self_(std::make_shared<AccountMemory*>(this)) {}

AccountMemory::~AccountMemory() = default;

void AccountMemory::start(int serverNumber) {
    if (!settingsFile_.isEmpty()) {
        const RememberedAccounts read = readRememberedAccounts(settingsFile_);
        for (const QString& problem : read.problems) {
            reportProblem(problem);
        }
        accounts_ = read.accounts;
    }
    // Usable before the probe has answered, in line with available_ starting as true: a login made
    // in that time still tries the keyring, and a refusal is handled where it comes back.
    ui_.setEnabled(Control::RememberPassword, true,
                   QStringLiteral("登录成功后把密码保存在桌面的密钥环中"));
    const std::weak_ptr<AccountMemory*> alive = self_;
    store_.probe([alive](const SecretAnswer& answer) {
        if (alive.expired() || answer.status == SecretAnswer::Status::Done) {
            return;
        }
        AccountMemory& self = **alive.lock();
        self.available_ = false;
        self.ui_.setChecked(Control::RememberPassword, false);
        // The keyring's own words (a D-Bus error, in English) are for the log, not
        // for the player.
        self.ui_.setEnabled(Control::RememberPassword, false, kNoKeyring);
        if (!answer.message.isEmpty()) {
            reportProblem(QStringLiteral("密钥环不可用：") + answer.message);
        }
    });
    offerAccounts(serverNumber);
    // Trimmed because afterLogin() files names as the login sent them; with a stray space the name
    // would not be found in the list.
    const Account shown{serverNumber, trimmedSpaces(ui_.text(Control::UserNameBox))};
    if (accounts_.contains(shown)) {
        fetchPassword(shown);
    }
}

void AccountMemory::offerAccounts(int serverNumber) {
    ui_.setSuggestions(Control::UserNameBox, userNamesOf(accounts_, serverNumber));
}

void AccountMemory::onAccountPicked(int serverNumber) {
    const Account picked{serverNumber, ui_.chosenSuggestion(Control::UserNameBox)};
    if (accounts_.contains(picked)) {
        // The other account's password must not stay in the box meanwhile.
        ui_.setText(Control::PasswordBox, QString());
        fetchPassword(picked);
    }
}

void AccountMemory::onAccountForgotten(int serverNumber) {
    forget({Account{serverNumber, ui_.chosenSuggestion(Control::UserNameBox)}}, serverNumber);
}

// The list is changed and written once for the whole batch, before the keyring answers, so an
// entry is gone even if its password cannot be deleted; that is only reported. `gone` must not be
// the list accounts() returns, because keep() replaces that one before the second loop reads
// `gone`.
void AccountMemory::forget(const QList<Account>& gone, int shownServerNumber) {
    QList<Account> kept = accounts_;
    for (const Account& account : gone) {
        kept = withoutAccount(kept, account);
    }
    keep(kept);
    offerAccounts(shownServerNumber);
    const std::weak_ptr<AccountMemory*> alive = self_;
    for (const Account& account : gone) {
        store_.remove(accountKey(account), [alive](const SecretAnswer& answer) {
            if (!alive.expired() && answer.status != SecretAnswer::Status::Done) {
                (*alive.lock())
                    ->report(QStringLiteral("密钥环中的密码未能删除：") + answer.message);
            }
        });
    }
}

void AccountMemory::afterLogin(int serverNumber, const QString& userName, const QString& password) {
    const Account account{serverNumber, userName};
    if (userName.isEmpty() || !available_) {
        return;  // nothing to file it under, or nowhere to keep it
    }
    const std::weak_ptr<AccountMemory*> alive = self_;
    if (!ui_.isChecked(Control::RememberPassword)) {
        // Asked before keep() drops the entry. The delete is tried for an unlisted account too,
        // but finding nothing there is no news, so the callback reports only for one that was
        // listed.
        const bool wasRemembered = accounts_.contains(account);
        keep(withoutAccount(accounts_, account));
        offerAccounts(serverNumber);
        store_.remove(accountKey(account), [alive, wasRemembered](const SecretAnswer& answer) {
            if (!alive.expired() && wasRemembered && answer.status != SecretAnswer::Status::Done) {
                (*alive.lock())
                    ->report(QStringLiteral("密钥环中的密码未能删除：") + answer.message);
            }
        });
        return;
    }
    // Listed at once, so a window closed before the keyring answers still finds
    // the account at the next start; taken back if the keyring refuses.
    keep(withAccount(accounts_, account));
    offerAccounts(serverNumber);
    store_.write(accountKey(account), password, [alive, account](const SecretAnswer& answer) {
        if (alive.expired() || answer.status == SecretAnswer::Status::Done) {
            return;
        }
        AccountMemory& self = **alive.lock();
        // Starts from accounts_ as it is when the answer comes, not as it was at the login, so
        // changes made in between survive.
        self.keep(withoutAccount(self.accounts_, account));
        self.offerAccounts(account.serverNumber);
        self.report(QStringLiteral("密码未能保存到密钥环：") + answer.message);
    });
}

void AccountMemory::fetchPassword(const Account& account) {
    // Ticked before the password comes: logging in with the box unticked would make afterLogin()
    // remove the account just picked.
    ui_.setChecked(Control::RememberPassword, true);
    const std::weak_ptr<AccountMemory*> alive = self_;
    store_.read(accountKey(account), [alive, account](const SecretAnswer& answer) {
        if (alive.expired()) {
            return;
        }
        AccountMemory& self = **alive.lock();
        // The user may have moved on to another account meanwhile.
        if (trimmedSpaces(self.ui_.text(Control::UserNameBox)) != account.userName) {
            return;
        }
        switch (answer.status) {
            case SecretAnswer::Status::Done:
                self.ui_.setText(Control::PasswordBox, answer.secret);
                break;
            case SecretAnswer::Status::NotFound:
                self.report(QStringLiteral("密钥环中没有账号“%1”的密码。")
                                .arg(shownValue(account.userName)));
                break;
            case SecretAnswer::Status::Unavailable:
            case SecretAnswer::Status::Failed:
                if (self.available_) {  // else the box already says why
                    self.report(QStringLiteral("未能从密钥环读取密码：") + answer.message);
                }
                break;
        }
    });
}

void AccountMemory::keep(QList<Account> accounts) {
    // Takes effect before the file is written, so after a failed write the program goes on with
    // the new list and only reports the problem.
    accounts_ = std::move(accounts);
    if (settingsFile_.isEmpty()) {
        return;
    }
    const QString problem = storeRememberedAccounts(settingsFile_, accounts_);
    if (!problem.isEmpty()) {
        reportProblem(problem);
    }
}

void AccountMemory::report(const QString& line) {
    // One line beside the box; it stays as the box's tool tip until the next one.
    // A box that is off for want of a keyring keeps saying that instead.
    ui_.showNote(Control::RememberPassword, line);
    if (available_) {
        ui_.setEnabled(Control::RememberPassword, true, line);
    }
}

}  // namespace app
