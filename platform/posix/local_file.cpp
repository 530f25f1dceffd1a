/*
 * Reads a small file into memory under a size cap, and replaces one by writing a neighbour and
 * renaming it over the name. Both ways require the folder to pass isTrustedFolder; reading also
 * puts the opened file through isUsersOwn, while replacing never opens the old file. Bytes are
 * returned only with Status::Read.
 */
#include "platform/local_file.h"

#include "platform/posix/folder_rules.h"
#include "platform/posix/write_all.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// The folder holding the name: a link to it counts as the folder it leads to,
// whose owner and rights are what matter.
bool isTrustedFolder(const QString& file) {
    return folders::isSafeFolder(QFile::encodeName(QFileInfo(file).absolutePath()), true);
}

// Mode 0644 passes, 0664 does not; a sticky bit changes nothing here, unlike for folders.
bool isUsersOwn(const struct stat& st) {
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

LocalFileRead readLocalFile(const QString& path, qint64 maxBytes) {
    using Status = LocalFileRead::Status;
    LocalFileRead result;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Unreadable;
        return result;
    }
    struct stat st {};
    // Asked of the descriptor, so the answer holds for the file read below even if the name
    // changes meanwhile.
    if (::fstat(fd, &st) != 0) {
        result.status = Status::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result.status = Status::NotRegular;
    } else if (!isUsersOwn(st) || !isTrustedFolder(path)) {
        result.status = Status::NotOwned;
    } else {
        // The size may change while it is read: the limit holds for what is read.
        result.status = Status::Read;
        // The extra byte tells a full file from an oversized one: with a limit of 10, done ends at
        // 10 for Read and at 11 for TooLarge.
        QByteArray buffer(maxBytes + 1, Qt::Uninitialized);
        qint64 done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, size_t(buffer.size() - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result.status = Status::Unreadable;
                break;
            }
            if (n == 0) {
                break;
            }
            done += n;
        }
        if (result.status == Status::Read && done > maxBytes) {
            result.status = Status::TooLarge;
        } else if (result.status == Status::Read) {
            buffer.truncate(done);
            result.bytes = buffer;
        }
    }
    ::close(fd);
    return result;
}

bool replaceLocalFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!folders::makeFolders(folder) || !isTrustedFolder(path)) {
        return false;
    }
    // Same folder, because rename cannot cross file systems; mkostemp overwrites the X's in place,
    // so pattern then holds the real name.
    QByteArray pattern = QFile::encodeName(
        QDir(folder).filePath(QStringLiteral(".") + QFileInfo(path).fileName() + ".XXXXXX"));
    // mkostemp makes the new file exclusively, mode 0600.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Synced before the rename, else a crash could leave the name pointing at data not yet on
    // disk.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed ||
        ::rename(pattern.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(pattern.constData());
        return false;
    }
    return true;
}

}  // namespace platform
