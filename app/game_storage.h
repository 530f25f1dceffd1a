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
    // The graphics driver's cache of the pages' compiled shaders (Mesa's, which
    // would otherwise go to a folder of every program's): $XDG_CACHE_HOME/morvath-aid/shaders.
    QString shaders;
    // Present while the user's request to clear all of it waits to be carried out:
    // $XDG_DATA_HOME/morvath-aid/clear-game-data.
    QString clearRequest;
};

// A missing or relative XDG_DATA_HOME stands for ~/.local/share, a missing or
// relative XDG_CACHE_HOME for ~/.cache.
GameStorage gameStorageFolders(const QString& xdgDataHome, const QString& xdgCacheHome,
                               const QString& home);

// Makes the data and cache folders (mode 0700, as their parent of the program's
// own) and checks they are the user's alone. What an earlier start cached goes (the
// HTTP cache is kept in memory: nothing that came over plain HTTP runs again at a
// later start without asking the server), and so do the service workers a page
// registered (which would answer its later navigations themselves). Returns the
// problem, empty when both can be used.
QString prepareGameStorage(const GameStorage& storage);

// Points the graphics driver's shader cache at the program's own folder, made
// private; when it cannot be used, turns the cache off. Before any drawing starts.
void keepShaderCacheInStorage(const GameStorage& storage);

// Deletes the folders and what they hold, and a waiting request to do so. Returns
// the problem, empty on success.
QString forgetGameStorage(const GameStorage& storage);

// Records the user's request to clear the game's data, so that it is carried out
// even when this run does not end normally (clearRequestWaits at the next start).
// False when it cannot be recorded.
bool requestClearing(const GameStorage& storage);
bool clearRequestWaits(const GameStorage& storage);

}  // namespace app
