#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

namespace net {

// The game view's profile. With folders, the pages' own storage (localStorage,
// IndexedDB) lasts in `storageFolder`, and what else the engine keeps in
// `cacheFolder`; the HTTP cache, cookies and with them the login stay in memory.
// Without folders, nothing is written: the engine's profile that keeps nothing.
QWebEngineProfile* makeGameProfile(const QString& storageFolder, const QString& cacheFolder,
                                   QObject* parent);

}  // namespace net
