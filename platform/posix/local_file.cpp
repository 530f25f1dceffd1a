#include "platform/local_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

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
    if (::fstat(fd, &st) != 0) {
        result.status = Status::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result.status = Status::NotRegular;
    } else {
        // The size may change while it is read: the limit holds for what is read.
        result.status = Status::Read;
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

}  // namespace platform
