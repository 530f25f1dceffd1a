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
        NotOwned,    // not the user's, or others may change it (see below)
    };
    Status status = Status::Missing;
    QByteArray bytes;
};

// Opens `path` without blocking (a FIFO with no writer would wait in open) and
// without taking it as a controlling terminal, accepts only a regular file and reads
// at most `maxBytes` + 1 bytes of it. The file must be the user's, with no write
// right for the group or others, in a folder that is the user's or root's and where
// others may not write unless it is sticky (as /tmp): what another user could
// change is not the user's word.
LocalFileRead readLocalFile(const QString& path, qint64 maxBytes);

// Replaces `path` with a file of mode 0600 holding exactly `bytes`, at once: the
// bytes go to a new file beside it that is then renamed over the name, so a reader
// finds the old file or the new one, never a part, and a link under the name is
// replaced, never written through. A missing folder is made with mode 0700. False
// when the folder fails readLocalFile's rule or a step fails; the old file then
// stays as it was.
bool replaceLocalFile(const QString& path, const QByteArray& bytes);

}  // namespace platform
