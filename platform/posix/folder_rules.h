#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// The rules for the folders that hold the program's own files: the private folder
// and the settings file's folder.
namespace platform::folders {

// A folder in which nobody else may swap or change entries: it is this user's or
// root's, and when others may write in it, it is sticky (as /tmp). With
// `followLink`, a link to such a folder counts as the folder.
inline bool isSafeFolder(const QByteArray& native, bool followLink) {
    struct stat st {};
    const int found =
        followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    if (found != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        return false;
    }
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// Makes each missing folder of `path` owner-only; false when one cannot be made.
inline bool makeFolders(const QString& path) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !QFileInfo::exists(parent) && !makeFolders(parent)) {
        return false;
    }
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

}  // namespace platform::folders
