// Where the game's web storage lives, how its folders are made, and what --forget
// deletes: never what a planted link points to.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "app/game_storage.h"
#include "support/qstring_print.h"

namespace {

// Only strings go in and come out here, so the absolute paths need not exist. The data folder
// yields the web storage, the engine's folder and the request file; the cache folder yields the
// web cache and the shaders. The slash at the end of "/x/cache/" must not double: the result is
// "/x/cache/morvath-aid/web".
TEST(GameStorageFolders, FollowTheXdgFoldersElseTheHomeDefaults) {
    struct Row {
        const char* data;
        const char* cache;
        app::GameStorage folders;
    };
    const Row rows[] = {
        {"/x/data",
         "/x/cache/",
         {"/x/data/morvath-aid/web", "/x/cache/morvath-aid/web", "/x/data/morvath-aid/QtWebEngine",
          "/x/cache/morvath-aid/shaders", "/x/data/morvath-aid/clear-game-data"}},
        {"",
         "",
         {"/home/p/.local/share/morvath-aid/web", "/home/p/.cache/morvath-aid/web",
          "/home/p/.local/share/morvath-aid/QtWebEngine", "/home/p/.cache/morvath-aid/shaders",
          "/home/p/.local/share/morvath-aid/clear-game-data"}},
        // Relative values are not used, as the base directory rules say.
        {"data",
         "../cache",
         {"/home/p/.local/share/morvath-aid/web", "/home/p/.cache/morvath-aid/web",
          "/home/p/.local/share/morvath-aid/QtWebEngine", "/home/p/.cache/morvath-aid/shaders",
          "/home/p/.local/share/morvath-aid/clear-game-data"}},
    };
    for (const Row& r : rows) {
        const app::GameStorage got = app::gameStorageFolders(r.data, r.cache, "/home/p");
        // Each message prints the input that the compared path derives from, so a failure points
        // at its row.
        EXPECT_EQ(got.data, r.folders.data) << r.data;
        EXPECT_EQ(got.cache, r.folders.cache) << r.cache;
        EXPECT_EQ(got.engine, r.folders.engine) << r.data;
        EXPECT_EQ(got.shaders, r.folders.shaders) << r.cache;
        EXPECT_EQ(got.clearRequest, r.folders.clearRequest) << r.data;
    }
}

// Reads the entry itself with lstat, so a link is not mistaken for the folder it points to. The
// mask keeps the set-id and sticky bits, so 0700 matches only when none of them is set; -1, for an
// entry that cannot be read, equals no mode.
int modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class GameStorageOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && elsewhere.isValid());
        // Both values are absolute, so the home folder "/none" plays no part and everything stays
        // under the temporary folder.
        storage = app::gameStorageFolders(home.filePath("data"), home.filePath("cache"), "/none");
    }
    // Makes the parent folders as needed. A failed open ends only this helper and marks the test
    // failed; the caller goes on.
    static void put(const QString& file) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    // `elsewhere` stands for a place outside the storage: the tests point links at it and check
    // that its content survives. Both folders are new for each test and are removed with the
    // fixture.
    QTemporaryDir home, elsewhere;
    app::GameStorage storage;
};

TEST_F(GameStorageOnDisk, FoldersAreMadeForTheUserAlone) {
    EXPECT_EQ(app::prepareGameStorage(storage), QString());
    // The parents count too: with an open parent folder, others could see or replace what lies in
    // it.
    for (const QString& folder : {storage.data, storage.cache, QFileInfo(storage.data).path(),
                                  QFileInfo(storage.cache).path()}) {
        EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
    }
}

TEST_F(GameStorageOnDisk, AFolderThatIsALinkIsNotUsed) {
    // The link needs its parent folder, but nothing may exist at the link's own path, or creating
    // it fails.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storage.cache).path()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), storage.cache));
    EXPECT_EQ(app::prepareGameStorage(storage),
              QStringLiteral("无法使用文件夹 %1（无法创建，或不只属于当前用户），"
                             "游戏网页本次保存的数据将在退出时丢失。")
                  .arg(storage.cache));
}

TEST_F(GameStorageOnDisk, ForgetDeletesEveryFolderAndTheRequest) {
    ASSERT_EQ(app::prepareGameStorage(storage), QString());
    put(storage.data + "/Local Storage/leveldb/000003.log");
    put(storage.cache + "/Cache/index");
    put(storage.engine + "/game/user_prefs.json");
    put(storage.shaders + "/mesa_shader_cache/index");
    // Makes the request file, so that the call below has to remove it along with the four folders.
    ASSERT_TRUE(app::requestClearing(storage));
    EXPECT_TRUE(app::clearRequestWaits(storage));
    EXPECT_EQ(modeOf(storage.clearRequest), 0600);
    EXPECT_EQ(app::forgetGameStorage(storage), QString());
    for (const QString& folder : {storage.data, storage.cache, storage.engine, storage.shaders}) {
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    }
    EXPECT_FALSE(app::clearRequestWaits(storage));
    // Nothing there is nothing to forget.
    EXPECT_EQ(app::forgetGameStorage(storage), QString());
}

// What a page keeps (local storage, IndexedDB) stays from one start to the next;
// what came over the network (the engine's caches) and the service workers a page
// registered do not.
TEST_F(GameStorageOnDisk, EachStartKeepsThePagesStorageOnly) {
    ASSERT_EQ(app::prepareGameStorage(storage), QString());
    const QString kept[] = {storage.data + "/Local Storage/leveldb/000003.log",
                            storage.data + "/IndexedDB/http_127.0.0.1_8080.indexeddb.leveldb/LOG"};
    // Includes a dot file and a nested folder, which a shallow or plain listing would miss.
    const QString gone[] = {storage.cache + "/Cache/index", storage.cache + "/Code Cache/js/index",
                            storage.cache + "/.hidden",
                            storage.data + "/Service Worker/ScriptCache/index"};
    for (const QString& file : kept) {
        put(file);
    }
    for (const QString& file : gone) {
        put(file);
    }
    ASSERT_TRUE(QFile::link(elsewhere.path(), storage.cache + "/link"));
    put(elsewhere.filePath("precious"));

    // The second call on the same storage plays the part of the next start.
    EXPECT_EQ(app::prepareGameStorage(storage), QString());
    for (const QString& file : kept) {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    for (const QString& file : gone) {
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_EQ(QDir(storage.cache)
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
    // A missing folder would list as empty as well; the mode shows that the cache folder is there.
    EXPECT_EQ(modeOf(storage.cache), 0700);
    // A link in the cache goes; what it pointed to stays.
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("precious")));
}

// The driver's shader cache goes to the program's folder, made for the user alone,
// or nowhere when that folder cannot be used.
TEST_F(GameStorageOnDisk, TheShaderCacheStaysInTheProgramsFolder) {
    // Set beforehand, so that the check below proves a usable folder turns the cache back on.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    app::keepShaderCacheInStorage(storage);
    EXPECT_EQ(qEnvironmentVariable("MESA_SHADER_CACHE_DIR"), storage.shaders);
    EXPECT_FALSE(qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"));
    EXPECT_EQ(modeOf(storage.shaders), 0700);

    // The real folder has to go before a link can take its path.
    QDir(storage.shaders).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), storage.shaders));
    app::keepShaderCacheInStorage(storage);
    EXPECT_EQ(qEnvironmentVariable("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true"));
    // The environment belongs to the whole test process, not to the fixture, so later tests would
    // inherit these values.
    qunsetenv("MESA_SHADER_CACHE_DIR");
    qunsetenv("MESA_SHADER_CACHE_DISABLE");
}

TEST_F(GameStorageOnDisk, ForgetNeverDeletesThroughALink) {
    put(elsewhere.filePath("precious"));
    // Only the parent is made and the other folders stay absent, so the message can name the
    // linked data folder alone.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storage.data).path()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), storage.data));
    EXPECT_EQ(app::forgetGameStorage(storage),
              QStringLiteral("无法清除文件夹 %1 中游戏网页保存的数据。").arg(storage.data));
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("precious")));
}

}  // namespace
