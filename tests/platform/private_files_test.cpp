// The private folder and its files: owner-only permissions, exactly the bytes, and
// no following of links planted in their place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

TEST_F(PrivateFiles, LinkInPlaceOfTheFileIsNotFollowed) {
    const QString target = at("elsewhere.txt");
    ASSERT_TRUE(platform::writePrivateFile(target, "keep me"));
    const QString path = at("go.htm");
    ASSERT_TRUE(QFile::link(target, path));

    EXPECT_FALSE(platform::writePrivateFile(path, "overwritten"));
    EXPECT_EQ(contents(target), QByteArray("keep me"));
}

TEST_F(PrivateFiles, RemoveDeletesAndToleratesAMissingFile) {
    const QString path = at("go.htm");
    ASSERT_TRUE(platform::writePrivateFile(path, "page"));
    EXPECT_TRUE(platform::removePrivateFile(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(platform::removePrivateFile(path));
}

TEST(PrivateFolderPath, UsesTheRuntimeFolderWhenSet) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(platform::privateFolderPath(), QStringLiteral("/run/user/4242/morvath-aid"));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = platform::privateFolderPath();
    EXPECT_FALSE(fallback.isEmpty());
    EXPECT_FALSE(fallback.startsWith(QStringLiteral("/run/user/4242")));
    if (!saved.isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", saved);
    }
}

}  // namespace
