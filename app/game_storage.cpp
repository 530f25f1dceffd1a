#include "app/game_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/private_files.h"

namespace app {
namespace {

QString folderUnder(const QString& xdgHome, const QString& home, const QString& fallback,
                    const QString& name) {
    const QString base = QDir::isAbsolutePath(xdgHome) ? xdgHome : QDir(home).filePath(fallback);
    return QDir::cleanPath(base + QStringLiteral("/morvath-aid/") + name);
}

// The program's folder and its web folder, each made private; a folder another
// user could swap or read is not used.
bool preparePrivate(const QString& web) {
    return platform::ensurePrivateFolder(QFileInfo(web).path()) &&
           platform::ensurePrivateFolder(web);
}

// Deletes a file, a link (never what it points to) or a folder with what it holds;
// true when nothing is left there.
bool removeEntry(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile()) {
        return QFile::remove(path);
    }
    return !info.exists() || QDir(path).removeRecursively();
}

}  // namespace

GameStorage gameStorageFolders(const QString& xdgDataHome, const QString& xdgCacheHome,
                               const QString& home) {
    const QString web = QStringLiteral("web");
    const QString data = QStringLiteral(".local/share");
    const QString cache = QStringLiteral(".cache");
    return {folderUnder(xdgDataHome, home, data, web), folderUnder(xdgCacheHome, home, cache, web),
            folderUnder(xdgDataHome, home, data, QStringLiteral("QtWebEngine")),
            folderUnder(xdgCacheHome, home, cache, QStringLiteral("shaders")),
            folderUnder(xdgDataHome, home, data, QStringLiteral("clear-game-data"))};
}

QString prepareGameStorage(const GameStorage& storage) {
    for (const QString& folder : {storage.data, storage.cache}) {
        if (!preparePrivate(folder)) {
            return QStringLiteral(
                       "无法使用文件夹 %1（无法创建，或不只属于当前用户），"
                       "游戏网页本次保存的数据将在退出时丢失。")
                .arg(folder);
        }
    }
    // Emptied, not removed: the folders themselves were just checked.
    QDir cache(storage.cache);
    for (const QString& entry :
         cache.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!removeEntry(cache.filePath(entry))) {
            return QStringLiteral("无法清空文件夹 %1，游戏网页本次不保存数据。").arg(storage.cache);
        }
    }
    const QString workers = QDir(storage.data).filePath(QStringLiteral("Service Worker"));
    if (!removeEntry(workers)) {
        return QStringLiteral("无法删除文件夹 %1，游戏网页本次不保存数据。").arg(workers);
    }
    return {};
}

void keepShaderCacheInStorage(const GameStorage& storage) {
    if (!storage.shaders.isEmpty() && preparePrivate(storage.shaders)) {
        qputenv("MESA_SHADER_CACHE_DIR", QFile::encodeName(storage.shaders));
        qunsetenv("MESA_SHADER_CACHE_DISABLE");
    } else {
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    }
}

bool requestClearing(const GameStorage& storage) {
    return platform::ensurePrivateFolder(QFileInfo(storage.clearRequest).path()) &&
           platform::writePrivateFile(storage.clearRequest, QByteArrayLiteral("clear\n"));
}

bool clearRequestWaits(const GameStorage& storage) {
    const QFileInfo request(storage.clearRequest);
    return request.exists() || request.isSymLink();
}

QString forgetGameStorage(const GameStorage& storage) {
    for (const QString& folder : {storage.data, storage.cache, storage.engine, storage.shaders}) {
        if (folder.isEmpty()) {
            continue;
        }
        if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink()) {
            continue;
        }
        // Only a folder of the user's own is emptied: never what a link points to.
        if (!preparePrivate(folder) || !QDir(folder).removeRecursively()) {
            return QStringLiteral("无法清除文件夹 %1 中游戏网页保存的数据。").arg(folder);
        }
    }
    // Carried out: the request goes last, so that one that failed half-way stays.
    if (!storage.clearRequest.isEmpty() && clearRequestWaits(storage) &&
        !platform::removePrivateFile(storage.clearRequest)) {
        return QStringLiteral("无法删除文件 %1。").arg(storage.clearRequest);
    }
    return {};
}

}  // namespace app
