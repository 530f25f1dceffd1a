#pragma once

#include <QKeyCombination>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/accounts.h"
#include "app/addresses.h"
#include "app/scan_key.h"

// The user's settings file (INI): the portal addresses, read at start, and the
// remembered login row, written after each successful login.
//
//   [portal]
//   start-page=https://...
//   account-host=host[:port]
//   portal-host=host[:port]
//   [view]
//   drawing=webgl          or software: no WebGL, everything drawn on the CPU
//   [keys]
//   scan=F3                the key that starts a scan, with any modifiers
//   [wind]
//   area=x,y,width,height  where the game shows its wind, in game view pixels
//   [login]
//   server-group=40
//   user-name=...
//   [accounts]             the accounts whose passwords the keyring keeps
//   1\server-group=40      (server group and user name only, most recent first)
//   1\user-name=...
//   size=1
//
// Problems are one-line messages (Chinese, without the program name); a bad value
// is left out and the start goes on.
namespace app {

// $XDG_CONFIG_HOME/morvath-aid/morvath-aid.conf; a missing or relative
// XDG_CONFIG_HOME stands for ~/.config.
QString settingsFilePath(const QString& xdgConfigHome, const QString& home);

struct FileAddresses {
    AddressOverrides addresses;
    QStringList problems;
};

// A missing file is no problem: it sets nothing.
FileAddresses readAddressSettings(const QString& file);

struct ViewSettings {
    bool softwareDrawing = false;
    QStringList problems;
};

// Problems of the file as a whole are reported with the addresses, not here.
ViewSettings readViewSettings(const QString& file);

struct ScanKeySetting {
    QKeyCombination key = kDefaultScanKey;
    QStringList problems;
};

ScanKeySetting readScanKeySetting(const QString& file);

// The game view's size, fixed: a place in it holds between starts.
inline constexpr QSize kGameViewSize{1005, 610};

// The smallest area a wind display fits in.
inline constexpr int kMinWindAreaSide = 8;

// "x,y,width,height" (spaces allowed around each number): an area of at least
// kMinWindAreaSide a side that lies inside a game view of `view`'s size.
Checked<QRect> checkWindArea(const QString& text, const QSize& view);
// The text the settings file holds for an area.
QString windAreaText(const QRect& area);

struct WindAreaSetting {
    std::optional<QRect> area;  // nothing: the scan reads no wind
    QStringList problems;
};

// An empty entry is none, and no problem: it is what clearing the area writes.
WindAreaSetting readWindAreaSetting(const QString& file, const QSize& view);

// The entries the settings window writes, by their full key.
inline const QString kStartPageSetting = QStringLiteral("portal/start-page");
inline const QString kAccountHostSetting = QStringLiteral("portal/account-host");
inline const QString kPortalHostSetting = QStringLiteral("portal/portal-host");
inline const QString kDrawingSetting = QStringLiteral("view/drawing");
inline const QString kScanKeySetting = QStringLiteral("keys/scan");
inline const QString kWindAreaSetting = QStringLiteral("wind/area");

// One entry to write: its full key and its new text.
struct SettingChange {
    QString key;
    QString value;
    friend bool operator==(const SettingChange&, const SettingChange&) = default;
};

// Writes the changed entries at once (the whole file replaced in one step, mode
// 0600), keeping every other entry. Returns the problem, empty on success.
QString storeSettings(const QString& file, const QList<SettingChange>& changes);

struct RememberedLogin {
    int serverGroup = -1;  // index into the server list; -1: none remembered
    QString userName;
    QStringList problems;
};

RememberedLogin readRememberedLogin(const QString& file);

// Stores the server group (by its server number) and the user name, keeping the
// file's other entries. Returns the problem, empty on success.
QString storeRememberedLogin(const QString& file, int serverNumber, const QString& userName);

struct RememberedAccounts {
    QList<Account> accounts;  // most recent first
    QStringList problems;
};

// Entries with a server number outside the list, or a name that is empty, too long
// or holds control characters, are left out (a problem each); repeats are dropped,
// and no more than kMaxAccounts are read.
RememberedAccounts readRememberedAccounts(const QString& file);

// Replaces the stored list, keeping the file's other entries. Returns the problem,
// empty on success.
QString storeRememberedAccounts(const QString& file, const QList<Account>& accounts);

}  // namespace app
