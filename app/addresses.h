#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace app {

// The addresses' names: the command line's options and the settings file's keys.
inline const QString kStartPageName = QStringLiteral("start-page");
inline const QString kAccountHostName = QStringLiteral("account-host");
inline const QString kPortalHostName = QStringLiteral("portal-host");

// The three addresses the program talks to.
struct Addresses {
    QUrl startPage;              // what the game view opens at start
    QString accountServiceHost;  // host[:port], HTTPS
    QString gamePortalHost;      // host[:port], HTTP
};

// Addresses given by one source (command line or settings file); unset ones fall
// through to the next source.
struct AddressOverrides {
    std::optional<QUrl> startPage;
    std::optional<QString> accountServiceHost;
    std::optional<QString> gamePortalHost;
};

// The command line wins over the settings file, which wins over the build defaults.
Addresses resolveAddresses(const Addresses& buildDefaults, const AddressOverrides& settingsFile,
                           const AddressOverrides& commandLine);

// A value either checked and usable, or the reason (Chinese, short) it is not.
template <typename T>
struct Checked {
    std::optional<T> value;
    QString reason;
};

// An absolute URL the game view can open: http, https, file, qrc or about; web
// addresses need a host.
Checked<QUrl> checkStartPage(const QString& text);

// "host", "host:port" or "[IPv6]:port": a DNS name or an IP address, a port in
// 1..65535; no scheme, user, path, query or white space.
Checked<QString> checkHostAndPort(const QString& text);

// The start page as the game view opens it: the program's own practice page (a qrc
// address) learns the scan key's name from the fragment, for its help line; any
// other page is opened as given.
QUrl startPageNamingScanKey(const QUrl& startPage, const QString& scanKeyName);

}  // namespace app
