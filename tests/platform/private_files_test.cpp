// The private folder and its files: owner-only permissions, exactly the bytes, and
// no following of links planted in their place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/private_files.h"

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class PrivateFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString at(const QString& name) const { return QDir(tmp.path()).filePath(name); }
    QTemporaryDir tmp;
};

TEST_F(PrivateFiles, FolderIsCreatedOwnerOnlyAndLooseModeIsTightened) {
    const QString folder = at("nested/morvath-aid");
    ASSERT_TRUE(platform::ensurePrivateFolder(folder));
    EXPECT_EQ(modeOf(folder), 0700u);

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(platform::ensurePrivateFolder(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(PrivateFiles, FolderThatIsALinkOrAFileIsRefused) {
    const QString real = at("real");
    ASSERT_TRUE(QDir().mkdir(real));
    const QString link = at("link");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_FALSE(platform::ensurePrivateFolder(link));

    const QString file = at("plain");
    ASSERT_TRUE(platform::writePrivateFile(file, "x"));
    EXPECT_FALSE(platform::ensurePrivateFolder(file));
    EXPECT_FALSE(platform::ensurePrivateFolder(QString()));
}

// Someone else's folder under the name is not ours to use, even with the right
// mode. Running as root (as the test machines do), the test hands a folder of its
// own to another user; otherwise the root folder is such a folder.
TEST_F(PrivateFiles, FolderOwnedByAnotherUserIsRefused) {
    QString folder = QStringLiteral("/");
    if (::geteuid() == 0) {
        folder = at("theirs");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    }
    EXPECT_FALSE(platform::ensurePrivateFolder(folder));
}

TEST_F(PrivateFiles, FileGetsExactlyTheBytesWithOwnerOnlyMode) {
    const QString path = at("go.htm");
    const QByteArray binary("a\0b\xFF\r\n", 6);
    ASSERT_TRUE(platform::writePrivateFile(path, binary));
    EXPECT_EQ(contents(path), binary);
    EXPECT_EQ(modeOf(path), 0600u);

    // Rewritten shorter, and empty: truncated, not overlaid.
    ASSERT_TRUE(platform::writePrivateFile(path, "xy"));
    EXPECT_EQ(contents(path), QByteArray("xy"));
    ASSERT_TRUE(platform::writePrivateFile(path, QByteArray()));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(contents(path), QByteArray());
}

TEST_F(PrivateFiles, ExistingLooseFileBecomesOwnerOnly) {
    const QString path = at("aa.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

    ASSERT_TRUE(platform::writePrivateFile(path, "new"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(contents(path), QByteArray("new"));
}

// Something planted under the file's name before the write: a symlink or a hard link
// to another file, or a FIFO. The other file must keep its bytes, and the name must
// end up as a new file of our own with one link.
TEST_F(PrivateFiles, WhatWasPlantedUnderTheNameIsReplacedNeverWrittenThrough) {
    enum Kind { Symlink, HardLink, Fifo };
    for (const Kind kind : {Symlink, HardLink, Fifo}) {
        SCOPED_TRACE(kind);
        const QString target = at(QStringLiteral("elsewhere%1.txt").arg(kind));
        ASSERT_TRUE(platform::writePrivateFile(target, "keep me"));
        const QString path = at(QStringLiteral("go%1.htm").arg(kind));
        const QByteArray t = QFile::encodeName(target);
        const QByteArray p = QFile::encodeName(path);
        switch (kind) {
            case Symlink:
                ASSERT_EQ(::symlink(t.constData(), p.constData()), 0);
                break;
            case HardLink:
                ASSERT_EQ(::link(t.constData(), p.constData()), 0);
                break;
            case Fifo:
                ASSERT_EQ(::mkfifo(p.constData(), 0666), 0);
                break;
        }

        ASSERT_TRUE(platform::writePrivateFile(path, "our page"));

        EXPECT_EQ(contents(target), QByteArray("keep me"));
        struct stat st {};
        ASSERT_EQ(::lstat(p.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(contents(path), QByteArray("our page"));
    }
}

TEST_F(PrivateFiles, NameThatCannotBeReplacedIsAFailure) {
    // A folder under the name can be neither unlinked nor opened as a file.
    const QString path = at("go.htm");
    ASSERT_TRUE(QDir().mkpath(QDir(path).filePath("inside")));
    EXPECT_FALSE(platform::writePrivateFile(path, "page"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(PrivateFiles, RemoveDeletesAndToleratesAMissingFile) {
    const QString path = at("go.htm");
    ASSERT_TRUE(platform::writePrivateFile(path, "page"));
    EXPECT_TRUE(platform::removePrivateFile(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(platform::removePrivateFile(path));
}

// Sets an environment variable for the life of the object, then puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(PrivateFolderPath, UsesTheRuntimeFolderWhenSet) {
    const QByteArray runtime = "/run/user/4242";
    ScopedEnv env("XDG_RUNTIME_DIR", &runtime);
    EXPECT_EQ(platform::privateFolderPath(), QStringLiteral("/run/user/4242/morvath-aid"));
}

// Unset or relative, XDG_RUNTIME_DIR gives way to an owner-only folder under the
// temporary folder: nothing under the working folder, nothing in the home folder.
TEST_F(PrivateFiles, WithoutAnAbsoluteRuntimeFolderTheFilesGoToAPrivateTemporaryOne) {
    const QByteArray relative = "relative-runtime";
    const QByteArray tmpDir = QFile::encodeName(at("t"));
    ASSERT_TRUE(QDir().mkdir(at("t")));
    ASSERT_TRUE(QDir().mkdir(at("work")));
    ScopedEnv temporary("TMPDIR", &tmpDir);
    const QString oldWork = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(at("work")));
    for (const QByteArray* runtime : {&relative, static_cast<const QByteArray*>(nullptr)}) {
        SCOPED_TRACE(runtime ? runtime->toStdString() : "unset");
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        const QString folder = platform::privateFolderPath();
        EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
        EXPECT_TRUE(folder.startsWith(at("t") + "/runtime-")) << folder.toStdString();
        EXPECT_FALSE(folder.startsWith(QDir::homePath() + u'/')) << folder.toStdString();
        ASSERT_TRUE(platform::ensurePrivateFolder(folder));
        EXPECT_TRUE(QDir(at("work")).isEmpty());
        for (const QString& made : {folder, QFileInfo(folder).absolutePath()}) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << made.toStdString();
            EXPECT_EQ(st.st_uid, ::geteuid()) << made.toStdString();
        }
    }
    QDir::setCurrent(oldWork);
    EXPECT_FALSE(platform::ensurePrivateFolder(QStringLiteral("relative/morvath-aid")));
}

// A run killed before its end (SIGKILL, a power cut) leaves its folder under the
// temporary folder: the next start removes it, and only it.
TEST_F(PrivateFiles, RunFoldersLeftByKilledRunsGoAtTheNextStart) {
    ASSERT_TRUE(QDir().mkdir(at("t")));
    const QByteArray tmpDir = QFile::encodeName(at("t"));
    ScopedEnv temporary("TMPDIR", &tmpDir);
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    const auto makeFolder = [&](const char* name, mode_t mode) {
        const QString folder = at("t/") + name;
        EXPECT_TRUE(QDir().mkdir(folder));
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        EXPECT_TRUE(platform::writePrivateFile(folder + "/aa.txt", "left"));
        return folder;
    };
    const QString killed = makeFolder("morvath-aid-aB3xQz", 0700);
    const QString living = makeFolder("morvath-aid-Lv9w2k", 0700);
    const QString loose = makeFolder("morvath-aid-Lo0se1", 0755);
    const QString otherName = makeFolder("morvath-aid-longer7", 0700);
    const QString target = makeFolder("target", 0700);
    ASSERT_TRUE(QFile::link(target, at("t/morvath-aid-L1nk3d")));
    // A living run holds its folder's lock.
    const int livingLock =
        ::open(QFile::encodeName(living).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(livingLock, 0);
    ASSERT_EQ(::flock(livingLock, LOCK_EX | LOCK_NB), 0);

    const QString first = platform::makeRunFolderUnlessRuntimeSet();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(killed));
    for (const QString& kept : {living, loose, otherName, target}) {
        EXPECT_TRUE(QFileInfo::exists(kept + "/aa.txt")) << kept.toStdString();
    }
    EXPECT_TRUE(QFileInfo(at("t/morvath-aid-L1nk3d")).isSymLink());

    // The new folder is locked from before it had its name: a second start leaves it.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString second = platform::makeRunFolderUnlessRuntimeSet();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    for (const QString& run : {first, second}) {
        EXPECT_TRUE(QFileInfo(run).isDir()) << run.toStdString();
        EXPECT_TRUE(run.startsWith(at("t/morvath-aid-"))) << run.toStdString();
        EXPECT_EQ(QFileInfo(run).fileName().size(), 18) << run.toStdString();
        const int probe =
            ::open(QFile::encodeName(run).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << run.toStdString();
        ::close(probe);
    }
    // Nothing of the making is left under another name.
    EXPECT_EQ(QDir(at("t")).entryList(QStringList{QStringLiteral(".morvath-aid-new-*")},
                                      QDir::AllEntries | QDir::Hidden),
              QStringList());
    ::close(livingLock);
}

// A folder, or the folder that holds it, that belongs to someone else is refused
// (as root, chown makes one).
TEST_F(PrivateFiles, FolderOrParentOwnedBySomeoneElseIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder away";
    }
    constexpr uid_t kNobody = 65534;
    const QString own = at("theirs/morvath-aid");
    ASSERT_TRUE(platform::ensurePrivateFolder(own));
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kNobody, kNobody), 0);
    EXPECT_FALSE(platform::ensurePrivateFolder(own));

    const QString parent = at("their-runtime");
    ASSERT_TRUE(QDir().mkdir(parent));
    ASSERT_EQ(::chown(QFile::encodeName(parent).constData(), kNobody, kNobody), 0);
    EXPECT_FALSE(platform::ensurePrivateFolder(parent + "/morvath-aid"));

    // Others may write in it (the group alone is enough) and it is not sticky: our
    // folder could be swapped. Sticky, as /tmp, it is safe.
    const QString open = at("open");
    ASSERT_TRUE(QDir().mkdir(open));
    for (const mode_t mode : {mode_t(0770), mode_t(0707), mode_t(0777)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), mode), 0);
        EXPECT_FALSE(platform::ensurePrivateFolder(open + "/morvath-aid")) << std::oct << mode;
    }
    for (const mode_t mode : {mode_t(01770), mode_t(01777), mode_t(0755)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), mode), 0);
        EXPECT_TRUE(platform::ensurePrivateFolder(open + "/morvath-aid")) << std::oct << mode;
    }
}

}  // namespace
