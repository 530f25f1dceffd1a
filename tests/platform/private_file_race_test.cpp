// What may happen to a private file between its creation and the first write, as
// another process of the user's could do it: a second name (a hard link) makes the
// write fail with nothing written; a loosened mode is tightened again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/private_file_checks.h"

namespace {

struct Stat {
    bool exists = false;
    struct stat st {};
};

Stat statOf(const QString& path) {
    Stat s;
    s.exists = ::lstat(QFile::encodeName(path).constData(), &s.st) == 0;
    return s;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class PrivateFileRace : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString at(const QString& name) const { return QDir(tmp.path()).filePath(name); }
    QTemporaryDir tmp;
};

TEST_F(PrivateFileRace, ASecondNameGivenBeforeTheCheckFailsTheWriteWithNothingWritten) {
    const QString path = at("go.htm");
    const QString other = at("kept-elsewhere.htm");
    bool linked = false;

    const bool written = platform::writePrivateFile(path, "secret page", [&] {
        linked =
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0;
    });

    ASSERT_TRUE(linked);
    EXPECT_FALSE(written);
    // The other name holds the very file that was made: it is still empty.
    const Stat o = statOf(other);
    ASSERT_TRUE(o.exists);
    EXPECT_EQ(o.st.st_nlink, 1u);
    EXPECT_EQ(contents(other), QByteArray());
    // And nothing is left under the name.
    EXPECT_FALSE(statOf(path).exists);
}

TEST_F(PrivateFileRace, AModeLoosenedBeforeTheCheckIsTightened) {
    const QString path = at("go.htm");
    bool loosened = false;

    const bool written = platform::writePrivateFile(
        path, "page", [&] { loosened = ::chmod(QFile::encodeName(path).constData(), 0666) == 0; });

    ASSERT_TRUE(loosened);
    EXPECT_TRUE(written);
    const Stat s = statOf(path);
    ASSERT_TRUE(s.exists);
    EXPECT_EQ(s.st.st_mode & 07777, 0600u);
    EXPECT_EQ(contents(path), QByteArray("page"));
}

}  // namespace
