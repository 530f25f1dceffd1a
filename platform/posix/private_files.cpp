#include "platform/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

QString privateFolderPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return QDir(runtime).filePath(QStringLiteral("morvath-aid"));
    }
    // The cache folder carries the application's name; without one it would be the
    // shared cache root, which must not be made private.
    if (QCoreApplication::applicationName().isEmpty()) {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
            .filePath(QStringLiteral("morvath-aid"));
    }
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

bool ensurePrivateFolder(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // lstat: a symlink planted in place of the folder must not be followed.
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        return false;
    }
    return true;
}

bool writePrivateFile(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    // Whatever has the name now (an older copy, or a link, FIFO or file planted in
    // its place) is unlinked, never opened: the bytes go into a file made new here.
    // O_EXCL with O_NOFOLLOW fails on anything that took the name in between.
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        return false;
    }
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        return false;
    }
    // A second name for the file would let someone else read or keep it.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              st.st_uid == ::geteuid() && ((st.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0);
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(native.constData());  // no half-written page is left to be shown
    }
    return ok;
}

bool removePrivateFile(const QString& path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

}  // namespace platform
