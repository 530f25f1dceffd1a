// What a game page keeps lasts between starts of the program, as in a browser, and
// what the login leaves does not: a page served with a session cookie and a session
// token in its address stores a value in localStorage and IndexedDB and loads a
// cacheable script; the next start finds the value and takes the script from the
// cache, the disk never holds the cookie or the token, and --forget clears it all.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <sys/stat.h>

#include <functional>

#include "support/http_server_compat.h"
#include "support/qstring_print.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;

// Beacons: found on disk, they prove the login's traces were written there.
constexpr char kCookieToken[] = "cookie-beacon-5e1f0c";
constexpr char kAddressToken[] = "address-beacon-9a7d21";

// Reads the stored value and reports it (/seen), stores the run's own value and
// reports that too (/stored), then loads the cacheable script.
// A service worker that answers every later navigation itself, with a page that
// reports it (/worker-answered): the server would never see them.
constexpr char kWorker[] = R"(
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', event => {
  if (event.request.mode === 'navigate') {
    event.respondWith(new Response('<script>fetch("/worker-answered")</script>',
                                   {headers: {'Content-Type': 'text/html'}}));
  }
});
)";

constexpr char kPage[] = R"(<!doctype html><html><body><script>
const run = new URLSearchParams(location.search).get('run');
const open = indexedDB.open('game', 1);
open.onupgradeneeded = () => open.result.createObjectStore('kv');
open.onsuccess = () => {
  const db = open.result;
  const get = db.transaction('kv').objectStore('kv').get('level');
  get.onsuccess = async () => {
    await fetch('/seen?local=' + localStorage.getItem('level') + '&indexed=' + get.result);
    localStorage.setItem('level', 'stored-by-' + run);
    const tx = db.transaction('kv', 'readwrite');
    tx.objectStore('kv').put('stored-by-' + run, 'level');
    tx.oncomplete = async () => {
      // A page on a secure origin (127.0.0.1 is one) may plant a service worker.
      if (run === 'plant') {
        await navigator.serviceWorker.register('/worker.js');
        await navigator.serviceWorker.ready;
      }
      const script = document.createElement('script');
      script.src = '/asset.js';
      document.body.appendChild(script);
    };
  };
};
</script></body></html>)";

class GameStorage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && config.isValid() && data.isValid() && cache.isValid());
        server.route(QStringLiteral("/worker.js"),
                     [] { return QHttpServerResponse("text/javascript", QByteArray(kWorker)); });
        server.route(QStringLiteral("/worker-answered"), [this] {
            ++workerAnswers;
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
        });
        server.route(QStringLiteral("/game"), [this] {
            ++gameRequests;
            QHttpServerResponse answer("text/html", QByteArray(kPage));
            testing_support::setHeader(
                answer, "Set-Cookie",
                QByteArray("login=") + kCookieToken + "; Max-Age=86400; Path=/");
            testing_support::setHeader(answer, "Cache-Control", "no-store");
            return answer;
        });
        server.route(QStringLiteral("/seen"), [this](const QHttpServerRequest& request) {
            const QUrlQuery query(request.url());
            seen << query.queryItemValue(QStringLiteral("local")) + u'|' +
                        query.queryItemValue(QStringLiteral("indexed"));
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
        });
        // The first answer is a man in the middle's: cached for a year, and never to be
        // asked for again; it reports that it ran. Every later one is the server's own.
        server.route(QStringLiteral("/asset.js"), [this] {
            const bool planted = ++assetRequests == 1;
            QHttpServerResponse answer(
                "text/javascript",
                QByteArray(planted ? "fetch('/planted-ran');" : "") +
                    "fetch('/asset-ran?stored=' + localStorage.getItem('level'))");
            testing_support::setHeader(
                answer, "Cache-Control",
                planted ? "public, max-age=31536000, immutable" : "max-age=86400");
            return answer;
        });
        server.route(QStringLiteral("/planted-ran"), [this] {
            ++plantedRuns;
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
        });
        server.route(QStringLiteral("/asset-ran"), [this](const QHttpServerRequest& request) {
            assetRan << QUrlQuery(request.url()).queryItemValue(QStringLiteral("stored"));
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
        });
        port = testing_support::listenOnLoopback(server);
        ASSERT_GT(port, 0);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    }
    void TearDown() override {
        if (aid.state() != QProcess::NotRunning) {
            aid.kill();
            aid.waitForFinished(5000);
        }
    }

    // How a start ends: its window closed, or the program killed by `meanwhile`.
    enum class Ending { Closed, Killed };

    // One start that shows the page until its script has run and stored its value,
    // then `meanwhile` with the main window, then a close.
    void playOnce(const char* run, const std::function<void(unsigned long)>& meanwhile = {},
                  Ending ending = Ending::Closed) {
        const int before = assetRan.size();
        aid.setProcessEnvironment(env);
        aid.start(QStringLiteral(MORVATH_AID_EXE),
                  {QStringLiteral("--start-page"),
                   QStringLiteral("http://127.0.0.1:%1/game?run=%2&session=%3")
                       .arg(port)
                       .arg(QLatin1String(run), QLatin1String(kAddressToken))});
        ASSERT_TRUE(aid.waitForStarted(10000));
        unsigned long window = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                const auto shown = testing_support::xMappedWindowsOfProcess(aid.processId());
                window = shown.isEmpty() ? 0 : shown.first();
                return window != 0 && assetRan.size() > before;
            },
            60000))
            << aid.readAllStandardError().toStdString();
        if (meanwhile) {
            ASSERT_NO_FATAL_FAILURE(meanwhile(window));
        }
        if (ending == Ending::Killed) {
            return;
        }
        testing_support::xCloseWindow(window);
        ASSERT_TRUE(aid.waitForFinished(30000));
        ASSERT_EQ(aid.exitCode(), 0) << aid.readAllStandardError().toStdString();
    }

    // In the settings: 清除游戏数据, then OK; returns once the window has closed.
    void askToClear(unsigned long window) {
        // The keyboard goes where the pointer is (no window manager here): onto the
        // panel's caption, which takes no keys of its own.
        const QRect shown = testing_support::xWindowGeometry(window);
        testing_support::xClick(shown.left() + 40, shown.top() + 36);
        testing_support::xChord({"Control_L", "comma"});
        ASSERT_TRUE(waitFor(
            [&] { return testing_support::xMappedWindowsOfProcess(aid.processId()).size() == 2; },
            15000));
        const unsigned long settings =
            testing_support::xMappedWindowsOfProcess(aid.processId()).last();
        const QRect dialog = testing_support::xWindowGeometry(settings);
        testing_support::xClick(dialog.center().x(), dialog.top() + 5);
        // Alt+C is the button's own key, Return the window's OK, at once: the
        // button's press by its key is not lost.
        testing_support::xChord({"Alt_L", "c"});
        testing_support::xKey("Return");
        ASSERT_TRUE(waitFor(
            [&] { return testing_support::xMappedWindowsOfProcess(aid.processId()).size() == 1; },
            15000));
    }

    QStringList filesUnder(const QString& root) const {
        QStringList files;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << it.next();
        }
        return files;
    }
    QString webData() const { return data.filePath(QStringLiteral("morvath-aid/web")); }
    QString webCache() const { return cache.filePath(QStringLiteral("morvath-aid/web")); }

    QTemporaryDir runtime, config, data, cache;
    QHttpServer server;
    quint16 port = 0;
    QProcessEnvironment env;
    QProcess aid;
    QStringList seen;      // "localStorage|IndexedDB" as each start found them
    QStringList assetRan;  // the stored value, as the script saw it
    int assetRequests = 0;
    int plantedRuns = 0;  // the planted script ran
    int gameRequests = 0;
    int workerAnswers = 0;  // a planted service worker answered a navigation
};

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST_F(GameStorage, LastsBetweenStartsWithoutTheLoginAndGoesWithForget) {
    ASSERT_NO_FATAL_FAILURE(playOnce("first"));
    ASSERT_NO_FATAL_FAILURE(playOnce("second"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("null|undefined"),
                                 QStringLiteral("stored-by-first|stored-by-first")}));
    // The second start asked the server again: the script planted over plain HTTP,
    // cached for a year, ran once and never again.
    EXPECT_EQ(assetRequests, 2);
    EXPECT_EQ(plantedRuns, 1);
    // Nothing of the page's outside the program's folders: the driver's shader cache
    // is in the program's own.
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(QStringLiteral("mesa_shader_cache"))));

    for (const QString& folder :
         {webData(), webCache(), data.filePath(QStringLiteral("morvath-aid"))}) {
        EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
    }
    QStringList files = filesUnder(data.path()) + filesUnder(cache.path());
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(kCookieToken)) << name.toStdString();
        EXPECT_FALSE(bytes.contains(kAddressToken)) << name.toStdString();
    }

    QProcess forget;
    forget.setProcessEnvironment(env);
    forget.start(QStringLiteral(MORVATH_AID_EXE), {QStringLiteral("--forget")});
    ASSERT_TRUE(forget.waitForFinished(30000));
    EXPECT_EQ(forget.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(forget.readAllStandardOutput()),
              QStringLiteral("已清除游戏网页保存的数据：%1、%2\n").arg(webData(), webCache()));
    EXPECT_EQ(filesUnder(data.filePath(QStringLiteral("morvath-aid"))) +
                  filesUnder(cache.filePath(QStringLiteral("morvath-aid"))),
              QStringList());

    ASSERT_NO_FATAL_FAILURE(playOnce("third"));
    EXPECT_EQ(seen.last(), QStringLiteral("null|undefined"));
    EXPECT_EQ(assetRequests, 3);
}

// The settings window's 清除游戏数据, applied: the data goes when the program ends,
// once the web engine no longer uses it.
TEST_F(GameStorage, TheSettingsClearItAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(playOnce("first"));
    ASSERT_NO_FATAL_FAILURE(playOnce("second", [&](unsigned long window) {
        ASSERT_NO_FATAL_FAILURE(askToClear(window));
        // Still there while the program runs.
        EXPECT_FALSE(filesUnder(webData()).isEmpty());
    }));
    EXPECT_EQ(seen.last(), QStringLiteral("stored-by-first|stored-by-first"));
    EXPECT_EQ(filesUnder(data.filePath(QStringLiteral("morvath-aid"))) +
                  filesUnder(cache.filePath(QStringLiteral("morvath-aid"))),
              QStringList());
    ASSERT_NO_FATAL_FAILURE(playOnce("third"));
    EXPECT_EQ(seen.last(), QStringLiteral("null|undefined"));
}

// A service worker that a page planted answers nothing at the next start: the
// server sees the navigation, and the worker's page never runs.
TEST_F(GameStorage, AServiceWorkerAPagePlantedIsGoneAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(playOnce("plant"));
    ASSERT_TRUE(QFileInfo::exists(webData() + QStringLiteral("/Service Worker")))
        << "the worker was not planted";
    ASSERT_NO_FATAL_FAILURE(playOnce("second"));
    EXPECT_EQ(gameRequests, 2);
    EXPECT_EQ(workerAnswers, 0);
    EXPECT_EQ(seen.last(), QStringLiteral("stored-by-plant|stored-by-plant"));
}

// Asked for in a run that then does not end normally (killed), the clearing is
// carried out at the next start, before the page could find anything.
TEST_F(GameStorage, ARunThatIsKilledHasItClearedAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(playOnce("first"));
    ASSERT_NO_FATAL_FAILURE(playOnce(
        "second",
        [&](unsigned long window) {
            ASSERT_NO_FATAL_FAILURE(askToClear(window));
            aid.kill();
            ASSERT_TRUE(aid.waitForFinished(30000));
            // The kill left it all there, and the request.
            EXPECT_FALSE(filesUnder(webData()).isEmpty());
            EXPECT_TRUE(
                QFile::exists(data.filePath(QStringLiteral("morvath-aid/clear-game-data"))));
        },
        Ending::Killed));
    ASSERT_NO_FATAL_FAILURE(playOnce("third"));
    EXPECT_EQ(seen.last(), QStringLiteral("null|undefined"));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("morvath-aid/clear-game-data"))));
}

}  // namespace
