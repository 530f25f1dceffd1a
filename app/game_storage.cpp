#include "app/game_storage.h"

#include <QDir>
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

}  // namespace

GameStorage gameStorageFolders(const QString& xdgDataHome, const QString& xdgCacheHome,
                               const QString& home) {
    const QString web = QStringLiteral("web");
    return {folderUnder(xdgDataHome, home, QStringLiteral(".local/share"), web),
            folderUnder(xdgCacheHome, home, QStringLiteral(".cache"), web),
            folderUnder(xdgDataHome, home, QStringLiteral(".local/share"),
                        QStringLiteral("QtWebEngine"))};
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
    return {};
}

QString forgetGameStorage(const GameStorage& storage) {
    for (const QString& folder : {storage.data, storage.cache, storage.engine}) {
        if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink()) {
            continue;
        }
        // Only a folder of the user's own is emptied: never what a link points to.
        if (!preparePrivate(folder) || !QDir(folder).removeRecursively()) {
            return QStringLiteral("无法清除文件夹 %1 中游戏网页保存的数据。").arg(folder);
        }
    }
    return {};
}

}  // namespace app
