#include "platform/private_files.h"

#include "platform/posix/folder_rules.h"
#include "platform/posix/private_file_checks.h"
#include "platform/posix/write_all.h"

#include <QDir>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// The user's name from the system's user database, not from the environment; the
// number when it has none.
QString userName() {
    const uid_t uid = ::geteuid();
    QByteArray buffer(16384, Qt::Uninitialized);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found &&
        found->pw_name[0] != '\0') {
        return QFile::decodeName(found->pw_name);
    }
    return QString::number(uid);
}

// $TMPDIR when it is an absolute path, else /tmp.
QString temporaryFolder() {
    const QString tmpDir = qEnvironmentVariable("TMPDIR");
    return QDir::isAbsolutePath(tmpDir) ? tmpDir : QStringLiteral("/tmp");
}

// The run folders' names: the prefix, then six characters of mkdtemp's.
constexpr char kRunFolderPrefix[] = "morvath-aid-";
// A run folder before it is locked, under a name no cleaner looks at.
constexpr char kNewRunFolderPrefix[] = ".morvath-aid-new-";

// Removes the run folders in `tmp` that earlier runs of this user left: a run holds
// a lock on its folder for as long as it lives, so a folder whose lock can be taken
// belongs to a run that was killed before its end removed it. Only real folders of
// this user's with mode 0700 are touched, and never through a link.
void removeLeftRunFolders(const QByteArray& tmp) {
    DIR* dir = ::opendir(tmp.constData());
    if (!dir) {
        return;
    }
    const size_t nameLength = sizeof(kRunFolderPrefix) - 1 + 6;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (size_t(name.size()) != nameLength || !name.startsWith(kRunFolderPrefix)) {
            continue;
        }
        const QByteArray path = tmp + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
            continue;
        }
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            QDir(QFile::decodeName(path)).removeRecursively();
        }
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

QString privateFolderPath() {
    // A relative XDG_RUNTIME_DIR is ignored, as the base directory rules say: it
    // would be taken from whatever the working folder is.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        return QDir::cleanPath(runtime + QStringLiteral("/morvath-aid"));
    }
    // Without one, the files go to a per-user folder under the temporary folder, as
    // Qt's own fallback does, never to the persistent disk of the home folder.
    return QDir::cleanPath(temporaryFolder() + QStringLiteral("/runtime-") + userName() +
                           QStringLiteral("/morvath-aid"));
}

QString makeRunFolderUnlessRuntimeSet() {
    if (QDir::isAbsolutePath(qEnvironmentVariable("XDG_RUNTIME_DIR"))) {
        return {};
    }
    const QByteArray tmp = QFile::encodeName(temporaryFolder());
    removeLeftRunFolders(tmp);
    // mkdtemp makes a new folder of mode 0700: a name someone else made first is
    // never used. It is locked before it gets the name a later start looks for, so
    // no start takes a living run's folder for a leftover; the lock lasts until the
    // process ends (the descriptor stays open, and no child inherits it).
    QByteArray made = tmp + '/' + kNewRunFolderPrefix + "XXXXXX";
    int fd = -1;
    QByteArray named;
    if (::mkdtemp(made.data()) != nullptr) {
        fd = ::open(made.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        named = tmp + '/' + kRunFolderPrefix + made.right(6);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            ::renameat2(AT_FDCWD, made.constData(), AT_FDCWD, named.constData(),
                        RENAME_NOREPLACE) != 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            ::rmdir(made.constData());
            fd = -1;
        }
    }
    if (fd < 0) {
        qunsetenv("XDG_RUNTIME_DIR");
        return {};
    }
    qputenv("XDG_RUNTIME_DIR", named);
    return QFile::decodeName(named);
}

bool ensurePrivateFolder(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return false;
    }
    const QString cleaned = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(cleaned);
    const QString parent = QFileInfo(cleaned).absolutePath();
    if (!folders::makeFolders(cleaned) ||
        !folders::isSafeFolder(QFile::encodeName(parent), false)) {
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
    return writePrivateFile(path, bytes, {});
}

bool writePrivateFile(const QString& path, const QByteArray& bytes,
                      const std::function<void()>& afterCreate) {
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
    if (afterCreate) {
        afterCreate();
    }
    // A second name for the file would let someone else read or keep it.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              st.st_uid == ::geteuid() && ((st.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0);
    ok = ok && writeAll(fd, bytes);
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
