#include "net/game_profile.h"

#include <QWebEngineProfile>

namespace net {

QWebEngineProfile* makeGameProfile(const QString& storageFolder, const QString& cacheFolder,
                                   QObject* parent) {
    if (storageFolder.isEmpty() || cacheFolder.isEmpty()) {
        return new QWebEngineProfile(parent);  // off the record
    }
    auto* profile = new QWebEngineProfile(QStringLiteral("game"), parent);
    profile->setPersistentStoragePath(storageFolder);
    profile->setCachePath(cacheFolder);
    // In memory: an answer that came over plain HTTP, which anyone on the way can
    // change, never runs again at a later start without asking the server.
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Spell checking would fetch dictionaries; a game needs none.
    profile->setSpellCheckEnabled(false);
    return profile;
}

}  // namespace net
