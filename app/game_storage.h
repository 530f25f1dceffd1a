#pragma once

#include <QString>

// What the game's pages keep between starts, as a browser keeps it: localStorage,
// IndexedDB and the like under the data folder, the HTTP cache under the cache
// folder. Cookies, and with them the login, are never written there.
namespace app {

struct GameStorage {
    QString data;   // $XDG_DATA_HOME/morvath-aid/web
    QString cache;  // $XDG_CACHE_HOME/morvath-aid/web
    // The engine makes a profile's folder under its own name before it is told
    // where the profile lives, and keeps the profile's preferences there:
    // $XDG_DATA_HOME/morvath-aid/QtWebEngine.
    QString engine;
};

// A missing or relative XDG_DATA_HOME stands for ~/.local/share, a missing or
// relative XDG_CACHE_HOME for ~/.cache.
GameStorage gameStorageFolders(const QString& xdgDataHome, const QString& xdgCacheHome,
                               const QString& home);

// Makes both folders (mode 0700, as their parent of the program's own) and checks
// they are the user's alone. Returns the problem, empty when both can be used.
QString prepareGameStorage(const GameStorage& storage);

// Deletes the three folders and what they hold. Returns the problem, empty on success.
QString forgetGameStorage(const GameStorage& storage);

}  // namespace app
