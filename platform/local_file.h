#pragma once

#include <QByteArray>
#include <QString>

// Reading a small file the user keeps (the settings file) without trusting what lies
// under its name: a FIFO, a device or a huge file must not hang or swamp the start.
namespace platform {

struct LocalFileRead {
    enum class Status {
        Read,        // `bytes` holds the whole file
        Missing,     // nothing under the name
        NotRegular,  // a FIFO, device, socket or folder (also through a symlink)
        TooLarge,    // more than the limit
        Unreadable,  // no right to read it, or a read failed
    };
    Status status = Status::Missing;
    QByteArray bytes;
};

// Opens `path` without blocking (a FIFO with no writer would wait in open) and
// without taking it as a controlling terminal, accepts only a regular file and reads
// at most `maxBytes` + 1 bytes of it.
LocalFileRead readLocalFile(const QString& path, qint64 maxBytes);

}  // namespace platform
