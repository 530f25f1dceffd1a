#pragma once

#include <QByteArray>

#include <unistd.h>

#include <cerrno>

namespace platform {

// Writes all of `bytes` to `fd`, again after an interruption; false when a write
// fails or writes nothing.
inline bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace platform
