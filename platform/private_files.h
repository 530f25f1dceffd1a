#pragma once

#include <QByteArray>
#include <QString>

// Files that only the user may read: the saved game page and the dump of the last
// login answer live in a folder of their own with owner-only permissions.
namespace platform {

// $XDG_RUNTIME_DIR/morvath-aid when XDG_RUNTIME_DIR is an absolute path, else
// /tmp/runtime-<user>/morvath-aid ($TMPDIR when absolute in place of /tmp): a folder
// that does not outlive the session's disk. Only names the folder;
// ensurePrivateFolder makes it.
QString privateFolderPath();

// Makes XDG_RUNTIME_DIR name an absolute folder before Qt or the program reads it.
// When it does not (unset, or a relative path that would put files in the working
// folder), a new folder of mode 0700 is made for this run under the temporary folder
// ($TMPDIR when absolute, else /tmp), under a name that no other user can have taken
// first, and XDG_RUNTIME_DIR is set to it. Returns that folder, for the caller to
// remove at exit; empty when the variable was usable as it was, or when no folder
// could be made (the variable is then unset). The run holds a lock on the folder
// until it ends; folders of this kind that earlier runs of the user left (killed
// before their end removed them) are removed first.
QString makeRunFolderUnlessRuntimeSet();

// Creates `path` with mode 0700 when missing (missing parents 0700 as well) and checks
// that it is a real directory, not a symlink, owned by this user, in a folder that no
// one else can swap it in (this user's or root's, sticky when others may write in
// it); tightens its mode to 0700. False for a relative path, or when the folder
// cannot be made or is not safe to use.
bool ensurePrivateFolder(const QString& path);

// Replaces `path` with a new file of mode 0600 holding exactly `bytes`: the old name
// is unlinked (a planted symlink or hard link included, never followed or written
// through) and the file created exclusively. False on any failure, and then nothing
// is left under the name.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

// Deletes `path`; a missing file is not an error. False when it could not be deleted.
bool removePrivateFile(const QString& path);

}  // namespace platform
