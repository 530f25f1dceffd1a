// The login and the game page entry against the loopback double of the account
// service and the portal, through the real HTTP client and a recording window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "net/http_client.h"
#include "portal/handlers.h"
#include "portal/server_groups.h"
#include "support/manual_clock.h"
#include "support/portal_double.h"
#include "support/print_bytes.h"
#include "support/qstring_print.h"
#include "support/recording_ui.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using portal_testing::PortalDouble;
using testing_support::ManualClock;
using ui::Control;

const QByteArray kSubmit = "\xB5\xC7\xC2\xBC";  // 登录 in GBK
// A failed login's message: its first line, then the reason.
QString loginFailure(const QString& reason) {
    return QStringLiteral("message 登录失败.\n") + reason;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class Portal : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        for (const portal::ServerGroup& g : portal::kServerGroups) {
            ui.itemValues[Control::ServerGroupList] << g.value;
        }
        ui.indexes[Control::ServerGroupList] = portal::kInitialServerGroup;
        useClient();
    }

    // A client on real time whose short idle limit only ends a test that fails; or,
    // with `clock`, one with the program's own limits measured on that clock.
    void useClient(std::shared_ptr<ManualClock> clock = nullptr) {
        services.reset();
        http.reset();
        net::HttpClientOptions options;
        if (clock) {
            options.time = clock;
        } else {
            options.transferTimeoutMs = 5000;
        }
        options.tls = server.clientTls();
        http.emplace(options);
        services.emplace(portal::PortalServices{*http,
                                                QDir(tmp.path()).filePath("morvath-aid"),
                                                server.accountHost(),
                                                server.portalHost(),
                                                {}});
    }

    void typeCredentials(const QString& name, const QString& password) {
        ui.texts[Control::UserNameBox] = name;
        ui.texts[Control::PasswordBox] = password;
    }

    QString pagePath() const { return portal::gamePagePath(*services); }
    QString dumpPath() const { return portal::loginDumpPath(*services); }
    QList<portal_testing::Received> entries() const { return server.portalRequestsTo("/go.xhtml"); }
    QByteArray entryLine(int serverNumber, const QByteArray& next) const {
        return "GET /go.xhtml?id=108&next=" + next +
               "&serverName=" + QByteArray::number(serverNumber) +
               "&code=gbk&enterCode=false HTTP/1.0";
    }

    QTemporaryDir tmp;
    PortalDouble server;
    std::optional<net::HttpClient> http;
    std::optional<portal::PortalServices> services;
    testing_support::RecordingUi ui;
    portal::PortalState state;
};

TEST_F(Portal, SuccessfulLoginPostsTheFormEntersWithTheCookieAndShowsTheSavedPage) {
    server.gamePage =
        "<html><iframe name=\"game_frame\" src=\"x\"></iframe>game_framegame_frame!</html>";
    typeCredentials(QStringLiteral(" player1 "), QStringLiteral("pa&ss"));

    portal::startLogin(ui, state, *services);

    EXPECT_TRUE(state.loggedIn);
    ASSERT_EQ(server.accountRequests.size(), 1);
    const portal_testing::Received& login = server.accountRequests[0];
    EXPECT_EQ(login.body,
              "tpl=mn&u=http://" + server.portalHost().toLatin1() +
                  "/go.xhtml?id=108&next=enter&serverName=30&username=%70%6C%61%79%65%72%31"
                  "&password=%70%61%26%73%73&mem_pass=on&Submit=" +
                  kSubmit);
    EXPECT_EQ(login.header("Content-Type"), "application/octet-stream");

    const auto entry = entries();
    ASSERT_EQ(entry.size(), 2);
    EXPECT_EQ(entry[0].requestLine, entryLine(30, "enter"));
    EXPECT_EQ(entry[1].requestLine, entryLine(30, server.token));
    for (const auto& r : entry) {
        EXPECT_TRUE(r.cookies().contains(server.sessionCookie)) << r.requestLine.toStdString();
        EXPECT_EQ(r.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
        EXPECT_EQ(r.header("Accept"), "*/*");
    }

    const QByteArray saved = "<html><iframe name=\"\" src=\"x\"></iframe>!</html>";
    EXPECT_EQ(contents(pagePath()), saved);
    EXPECT_EQ(contents(dumpPath()), server.loginAnswer);
    // Shown as a page of the address it came from.
    const QString origin = "http://" + server.portalHost() +
                           "/go.xhtml?id=108&next=" + server.token +
                           "&serverName=30&code=gbk&enterCode=false";
    EXPECT_EQ(ui.address, pagePath());
    EXPECT_EQ(ui.shownHtml, saved);
    EXPECT_EQ(ui.log.mid(ui.log.size() - 2), QStringList({"page " + pagePath() + " from " + origin,
                                                          QStringLiteral("focus GameView")}));
    EXPECT_TRUE(ui.entries("message").isEmpty());

    EXPECT_EQ(modeOf(services->folder), 0700u);
    EXPECT_EQ(modeOf(pagePath()), 0600u);
    EXPECT_EQ(modeOf(dumpPath()), 0600u);
}

TEST_F(Portal, AnswerWithoutMarkerShowsFailureAndLeavesTheViewAlone) {
    server.loginAnswer =
        "<html><head><title>\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC     </title>";  // five spaces
    typeCredentials("u", "p");

    portal::startLogin(ui, state, *services);

    EXPECT_FALSE(state.loggedIn);
    EXPECT_EQ(ui.entries("message"), QStringList{loginFailure(QStringLiteral(
                                         "账号服务没有接受这个用户名或密码，请检查后再试。"))});
    EXPECT_TRUE(ui.entries("address").isEmpty());
    EXPECT_TRUE(server.portalRequests.isEmpty());
    EXPECT_EQ(contents(dumpPath()), server.loginAnswer);
    EXPECT_FALSE(QFile::exists(pagePath()));
}

TEST_F(Portal, LoginAfterAFailureSucceedsAndOverwritesTheDump) {
    server.loginAnswer = "no";
    portal::startLogin(ui, state, *services);
    ASSERT_FALSE(state.loggedIn);

    server.loginAnswer = "<html><head><title>\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC      </title>";
    portal::startLogin(ui, state, *services);
    EXPECT_TRUE(state.loggedIn);
    EXPECT_EQ(contents(dumpPath()), server.loginAnswer);
    EXPECT_EQ(ui.entries("message").size(), 1);
}

// The reasons, with %1 for the service's address.
const char* const kUnreachable =
    "无法连接账号服务（%1），请检查网络，或在“设置 → 地址”中改正地址。";
const char* const kNoAnswer = "账号服务（%1）在 30 秒内没有给出完整的应答，请稍后再试。";
const char* const kUntrusted = "账号服务（%1）的证书不受信任，连接已中止，用户名和密码都没有发出。";
const char* const kBadAnswer = "账号服务（%1）的应答不完整或无法读取，请稍后再试。";

struct BrokenService {
    const char* label;
    enum { Refused, Hang, Untrusted, Hostile } kind;
    const char* reason;
    PortalDouble::Hostile hostile = PortalDouble::Hostile::None;
    friend void PrintTo(const BrokenService& c, std::ostream* os) { *os << c.label; }
};

class PortalBroken : public Portal, public testing::WithParamInterface<BrokenService> {};

TEST_P(PortalBroken, IsAFailureWithAnEmptyDump) {
    // A stale dump from an earlier attempt must not survive.
    ASSERT_TRUE(QDir().mkpath(services->folder));
    QFile stale(dumpPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    // Time passes by hand. The hang is given up after 30 s without progress; a
    // drip makes progress and only the 30 s deadline ends it (without it, the login
    // would succeed). Every other case fails on its own, with no time passing.
    const auto clock = std::make_shared<ManualClock>();
    useClient(clock);
    const bool drip = GetParam().hostile == PortalDouble::Hostile::Drip;
    const bool hang = GetParam().kind == BrokenService::Hang;
    const auto loginIn = [&] { return server.accountRequests.size() == 1; };
    server.dripIntervalMs = 10;
    std::unique_ptr<testing_support::BetweenEvents> time =
        hang   ? testing_support::advanceWhileQuiet(*clock, loginIn, 1s)
        : drip ? testing_support::advanceOnProgress(*clock, loginIn, 10s)
               : testing_support::noTimePasses(*clock);
    server.loginHostile = GetParam().hostile;
    switch (GetParam().kind) {
        case BrokenService::Refused:
            services->accountServiceHost = PortalDouble::refusedHost();
            break;
        case BrokenService::Hang:
            server.loginMode = PortalDouble::LoginMode::Hang;
            break;
        case BrokenService::Untrusted:
            services->accountServiceHost = server.untrustedAccountHost();
            break;
        case BrokenService::Hostile:
            break;
    }
    typeCredentials("u", "p");

    portal::startLogin(ui, state, *services);
    time.reset();

    EXPECT_EQ(clock->elapsed(), hang || drip ? 30s : 0s);
    EXPECT_FALSE(state.loggedIn);
    EXPECT_EQ(ui.entries("message"),
              QStringList{loginFailure(
                  QString::fromUtf8(GetParam().reason).arg(services->accountServiceHost))});
    EXPECT_TRUE(QFile::exists(dumpPath()));
    EXPECT_EQ(contents(dumpPath()), QByteArray());
    EXPECT_TRUE(server.portalRequests.isEmpty());
    if (GetParam().kind == BrokenService::Untrusted) {
        // The handshake failed before any request reached the service.
        EXPECT_TRUE(server.accountRequests.isEmpty());
    }
    if (GetParam().hostile == PortalDouble::Hostile::Drip) {
        // The request was ended, not left running.
        EXPECT_TRUE(testing_support::waitFor([&] { return server.dripsCutOff == 1; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortalBroken,
    testing::Values(BrokenService{"Refused", BrokenService::Refused, kUnreachable},
                    BrokenService{"Hang", BrokenService::Hang, kNoAnswer},
                    BrokenService{"Untrusted", BrokenService::Untrusted, kUntrusted},
                    BrokenService{"Dripping", BrokenService::Hostile, kNoAnswer,
                                  PortalDouble::Hostile::Drip},
                    BrokenService{"Oversized", BrokenService::Hostile, kBadAnswer,
                                  PortalDouble::Hostile::Oversized},
                    BrokenService{"HugeLength", BrokenService::Hostile, kBadAnswer,
                                  PortalDouble::Hostile::HugeLength},
                    BrokenService{"GzipBomb", BrokenService::Hostile, kBadAnswer,
                                  PortalDouble::Hostile::GzipBomb},
                    BrokenService{"BadGzip", BrokenService::Hostile, kBadAnswer,
                                  PortalDouble::Hostile::BadGzip}),
    [](const auto& i) { return std::string(i.param.label); });

TEST_F(Portal, RedirectedLoginIsFollowedAndItsCookieKept) {
    server.loginMode = PortalDouble::LoginMode::Redirect;
    typeCredentials("u", "p");

    portal::startLogin(ui, state, *services);

    EXPECT_TRUE(state.loggedIn);
    ASSERT_EQ(server.accountRequests.size(), 2);
    EXPECT_EQ(server.accountRequests[1].path, "/welcome");
    const auto entry = entries();
    ASSERT_EQ(entry.size(), 2);
    EXPECT_TRUE(entry[1].cookies().contains(server.sessionCookie));
    EXPECT_EQ(ui.address, pagePath());
}

// The login goes over HTTPS: an answer that sends it on to a plain HTTP address
// (where anyone on the way reads the session) is not followed.
TEST_F(Portal, ALoginSentOnFromHttpsToHttpIsNotFollowed) {
    server.loginMode = PortalDouble::LoginMode::Redirect;
    server.loginRedirectTo = "http://" + server.portalHost().toLatin1() + "/welcome";
    typeCredentials("u", "p");

    portal::startLogin(ui, state, *services);

    EXPECT_FALSE(state.loggedIn);
    EXPECT_EQ(server.accountRequests.size(), 1);
    EXPECT_TRUE(server.portalRequestsTo("/welcome").isEmpty());
    EXPECT_EQ(ui.entries("message"),
              QStringList{loginFailure(QString::fromUtf8(kBadAnswer).arg(server.accountHost()))});
}

// The built-in address names no service: the login says so, and nothing is sent.
TEST_F(Portal, APlaceholderAccountServiceIsNotTried) {
    for (const char* placeholder : {"passport.example.com", "", "example.org:443"}) {
        ui.log.clear();
        services->accountServiceHost = QString::fromLatin1(placeholder);
        typeCredentials("u", "p");

        portal::startLogin(ui, state, *services);

        EXPECT_FALSE(state.loggedIn);
        EXPECT_EQ(ui.entries("message"),
                  QStringList{loginFailure(QStringLiteral(
                      "还没有设置账号服务的地址，请在“设置 → 地址”中填写后再登录。"))})
            << placeholder;
    }
    EXPECT_TRUE(server.accountRequests.isEmpty());
    // Set to the real service, the same login goes through.
    services->accountServiceHost = server.accountHost();
    portal::startLogin(ui, state, *services);
    EXPECT_TRUE(state.loggedIn);
}

// Logged in, but the portal cannot be reached: the entry says so, and shows nothing.
TEST_F(Portal, AnEntryThatReachesNoPortalSaysWhy) {
    const QString refused = PortalDouble::refusedHost();
    services->gamePortalHost = refused;
    typeCredentials("u", "p");

    portal::startLogin(ui, state, *services);

    EXPECT_TRUE(state.loggedIn);
    EXPECT_EQ(
        ui.entries("message"),
        QStringList{QStringLiteral("message 进入游戏失败。\n无法连接游戏门户（%1），请检查网络，"
                                   "或在“设置 → 地址”中改正地址。")
                        .arg(refused)});
    EXPECT_TRUE(ui.address.isEmpty());
    EXPECT_FALSE(QFile::exists(pagePath()));
}

TEST_F(Portal, SelectingFortyGoesIntoFormAndBothUrlsAndFocusesTheName) {
    ui.indexes[Control::ServerGroupList] = 6;  // "40区"
    portal::onServerSelected(ui, state);
    EXPECT_EQ(state.serverNumber, 40);
    EXPECT_EQ(ui.focus, Control::UserNameBox);

    typeCredentials("u", "p");
    portal::startLogin(ui, state, *services);

    ASSERT_EQ(server.accountRequests.size(), 1);
    EXPECT_TRUE(server.accountRequests[0].body.contains("&serverName=40&username="));
    const auto entry = entries();
    ASSERT_EQ(entry.size(), 2);
    EXPECT_EQ(entry[0].requestLine, entryLine(40, "enter"));
    EXPECT_EQ(entry[1].requestLine, entryLine(40, server.token));
}

TEST_F(Portal, SelectionOutsideTheListGivesMinusOne) {
    for (const int index : {-1, 15}) {
        ui.indexes[Control::ServerGroupList] = index;
        portal::onServerSelected(ui, state);
        EXPECT_EQ(state.serverNumber, -1) << index;
    }
}

TEST_F(Portal, TokenReachesThePortalAsSent) {
    // What the second request line carries for a token cut from the first page. The
    // client sends the URL unescaped where a URL allows it; bytes a request line
    // cannot carry raw go as %XX of the same byte, an escaped letter goes as the
    // letter (the same URL to a server), and "#" ends the URL.
    struct Row {
        QByteArray token, onTheWire;
    };
    const Row rows[] = {
        {"Tk9zQ8xLm2", "Tk9zQ8xLm2"},
        {"a%2Fb%3D%41", "a%2Fb%3DA"},
        {"x/y?z=1:@!$'()*+,;~-._", "x/y?z=1:@!$'()*+,;~-._"},
        {"a b", "a%20b"},
        {"\xB0\xA1\xB0\x6E", "%B0%A1%B0n"},
        {"50%", "50%25"},
    };
    for (const Row& r : rows) {
        server.portalRequests.clear();
        server.token = r.token;
        typeCredentials("u", "p");
        portal::startLogin(ui, state, *services);
        const auto entry = entries();
        ASSERT_EQ(entry.size(), 2) << r.token.toStdString();
        EXPECT_EQ(entry[1].requestLine, entryLine(30, r.onTheWire)) << r.token.toStdString();
    }

    // Everything from "#" on is a fragment: not sent.
    server.portalRequests.clear();
    server.token = "ab#frag";
    portal::startLogin(ui, state, *services);
    ASSERT_EQ(entries().size(), 2);
    EXPECT_EQ(entries()[1].requestLine, "GET /go.xhtml?id=108&next=ab HTTP/1.0");
}

TEST_F(Portal, FirstPageWithoutTokenStillFetchesTheSecond) {
    server.firstPage = "<html>no token here</html>";
    typeCredentials("u", "p");

    portal::startLogin(ui, state, *services);

    const auto entry = entries();
    ASSERT_EQ(entry.size(), 2);
    EXPECT_EQ(entry[1].requestLine, entryLine(30, ""));
    // The portal refuses that entry; its answer is saved and shown all the same.
    EXPECT_EQ(contents(pagePath()), "<html><body>entry refused</body></html>");
    EXPECT_EQ(ui.address, pagePath());
}

TEST_F(Portal, LargeBinaryGamePageIsSavedByteForByte) {
    QByteArray served;
    QByteArray expected;
    quint32 seed = 12345;
    for (int block = 0; block < 300; ++block) {
        QByteArray chunk(10000, '\0');
        for (char& c : chunk) {
            seed = seed * 1664525u + 1013904223u;
            c = static_cast<char>(seed >> 24);
        }
        chunk[block % 100] = '\0';
        served += chunk + "game_frame";
        expected += chunk;
    }
    ASSERT_FALSE(expected.contains("game_frame"));
    server.gamePage = served;
    typeCredentials("u", "p");

    portal::startLogin(ui, state, *services);

    const QByteArray saved = contents(pagePath());
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
}

TEST_F(Portal, StalledGamePageKeepsTheBytesThatArrived) {
    const auto clock = std::make_shared<ManualClock>();
    useClient(clock);
    server.gamePage = QByteArray(5000, 'a') + QByteArray(5000, 'b');
    server.stallGamePageAfter = 6000;
    typeCredentials("u", "p");
    const auto time = testing_support::advanceWhileQuiet(
        *clock, [&] { return entries().size() == 2; }, 1s);

    portal::startLogin(ui, state, *services);

    EXPECT_EQ(clock->elapsed(), 30s);  // the idle limit, from the last bytes
    EXPECT_EQ(contents(pagePath()), QByteArray(5000, 'a') + QByteArray(1000, 'b'));
    EXPECT_EQ(ui.address, pagePath());
}

TEST_F(Portal, ErrorStatusesStillGiveTheirBody) {
    // Error statuses are content errors to the HTTP stack, like a body that failed to
    // decompress; they must stay answers.
    using Status = QHttpServerResponder::StatusCode;
    for (const Status status :
         {Status::NotFound, Status::UnprocessableEntity, Status::InternalServerError}) {
        server.loginStatus = status;
        typeCredentials("u", "p");
        portal::startLogin(ui, state, *services);
        EXPECT_TRUE(state.loggedIn) << int(status);
        EXPECT_EQ(contents(dumpPath()), server.loginAnswer) << int(status);
    }
}

// A hostile game page: what is shown is the empty page of a failed fetch, never the
// refused bytes. A drip is cut off at the deadline and keeps what had arrived.
TEST_F(Portal, HostileGamePageIsRefused) {
    using Hostile = PortalDouble::Hostile;
    struct Row {
        const char* label;
        Hostile kind;
    };
    const Row rows[] = {{"Oversized", Hostile::Oversized},
                        {"HugeLength", Hostile::HugeLength},
                        {"GzipBomb", Hostile::GzipBomb},
                        {"BadGzip", Hostile::BadGzip},
                        {"Dripping", Hostile::Drip}};
    server.gamePage = "<html>" + QByteArray(200, 'g') + "</html>";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Only the drip takes time: 30 s until the deadline; the rest are refused
        // at once.
        const auto clock = std::make_shared<ManualClock>();
        useClient(clock);
        server.dripIntervalMs = 10;
        const qsizetype entriesBefore = entries().size();
        std::unique_ptr<testing_support::BetweenEvents> time =
            r.kind == Hostile::Drip
                ? testing_support::advanceOnProgress(
                      *clock, [&] { return entries().size() == entriesBefore + 2; }, 10s)
                : testing_support::noTimePasses(*clock);
        server.gamePageHostile = r.kind;
        ui.log.clear();
        typeCredentials("u", "p");

        portal::startLogin(ui, state, *services);
        time.reset();
        EXPECT_EQ(clock->elapsed(), r.kind == Hostile::Drip ? 30s : 0s);

        ASSERT_TRUE(state.loggedIn);
        EXPECT_EQ(ui.address, pagePath());
        EXPECT_EQ(ui.shownHtml, contents(pagePath()));
        if (r.kind == Hostile::Drip) {
            EXPECT_TRUE(server.gamePage.startsWith(ui.shownHtml));
            EXPECT_LT(ui.shownHtml.size(), server.gamePage.size());
            EXPECT_TRUE(testing_support::waitFor([&] { return server.dripsCutOff == 1; }));
        } else {
            EXPECT_EQ(ui.shownHtml, QByteArray());
        }
    }
}

// Something planted under the page's name before the entry: the view shows the page
// that was fetched and saved, never the planted one; a name that cannot be replaced
// fails the entry visibly and shows nothing.
TEST_F(Portal, PlantedGamePageIsNeverShown) {
    enum Kind { Symlink, HardLink, Folder };
    const QByteArray planted = "<html>planted page</html>";
    for (const Kind kind : {Symlink, HardLink, Folder}) {
        SCOPED_TRACE(kind);
        portal::removeLoginFiles(*services);
        ASSERT_TRUE(QDir().mkpath(services->folder));
        const QString other = QDir(tmp.path()).filePath(QStringLiteral("other%1.htm").arg(kind));
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(planted);
        f.close();
        const QByteArray p = QFile::encodeName(pagePath());
        const QByteArray o = QFile::encodeName(other);
        switch (kind) {
            case Symlink:
                ASSERT_EQ(::symlink(o.constData(), p.constData()), 0);
                break;
            case HardLink:
                ASSERT_EQ(::link(o.constData(), p.constData()), 0);
                break;
            case Folder:
                ASSERT_TRUE(QDir().mkpath(QDir(pagePath()).filePath("x")));
                break;
        }
        ui.log.clear();
        ui.address.clear();
        typeCredentials("u", "p");

        portal::startLogin(ui, state, *services);

        ASSERT_TRUE(state.loggedIn);
        EXPECT_EQ(contents(other), planted);
        if (kind == Folder) {
            EXPECT_EQ(ui.entries("message"), QStringList{"message 游戏页面保存失败。"});
            EXPECT_TRUE(ui.entries("page").isEmpty());
            EXPECT_TRUE(ui.address.isEmpty());
        } else {
            EXPECT_TRUE(ui.entries("message").isEmpty());
            EXPECT_EQ(ui.address, pagePath());
            EXPECT_FALSE(ui.shownHtml.contains("planted"));
            EXPECT_EQ(contents(pagePath()), ui.shownHtml);
            struct stat st {};
            ASSERT_EQ(::lstat(p.constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_nlink, 1u);
        }
    }
}

// Where the entry pages may come from and what the game page must be. A redirect
// off the portal is not followed (the account service's page is never asked for)
// and the entry fails with a message; so does a game page that is not HTML. Nothing
// is saved or shown then.
TEST_F(Portal, EntryPagesComeOnlyFromThePortalAndTheGamePageIsHtml) {
    const QString leftPortal = QStringLiteral("message 游戏页面被转到游戏门户以外的地址，已拒绝。");
    const QString notHtml = QStringLiteral("message 游戏页面不是网页，已拒绝显示。");
    const QByteArray account = "https://" + server.accountHost().toLatin1();
    const QByteArray portalHost = server.portalHost().toLatin1();
    const QByteArray accountPort =
        server.accountHost().toLatin1().mid(server.accountHost().indexOf(':'));
    const QByteArray moved = "<html><body>moved game page</body></html>";
    server.pages["/game/moved.html"] = moved;
    struct Row {
        const char* label;
        QByteArray firstRedirect;
        QByteArray gameRedirect;
        std::optional<QByteArray> contentType;
        QList<QPair<QByteArray, QByteArray>> headers;
        QString message;       // empty: the page is shown
        QByteArray shownFrom;  // path the shown page came from
    };
    const QByteArray game =
        "/go.xhtml?id=108&next=" + server.token + "&serverName=30&code=gbk&enterCode=false";
    const Row rows[] = {
        {"GameToAccountEcho", {}, account + "/echo", QByteArray("text/html"), {}, leftPortal, {}},
        {"FirstToAccountEcho", account + "/echo", {}, QByteArray("text/html"), {}, leftPortal, {}},
        {"GameToPortalHostOverHttps",
         {},
         "https://" + portalHost + "/game/moved.html",
         QByteArray("text/html"),
         {},
         leftPortal,
         {}},
        {"GameToAnotherPort",
         {},
         "http://127.0.0.1" + accountPort + "/echo",
         QByteArray("text/html"),
         {},
         leftPortal,
         {}},
        {"GameWithinThePortal",
         {},
         "/game/moved.html",
         QByteArray("text/html"),
         {},
         {},
         "/game/moved.html"},
        {"HtmlWithCharset", {}, {}, QByteArray("text/html; charset=gbk"), {}, {}, game},
        {"NoContentType", {}, {}, std::nullopt, {}, {}, game},
        {"OctetStream", {}, {}, QByteArray("application/octet-stream"), {}, notHtml, {}},
        {"PlainText", {}, {}, QByteArray("text/plain"), {}, notHtml, {}},
        {"Attachment",
         {},
         {},
         QByteArray("text/html"),
         {{"Content-Disposition", "attachment; filename=go.htm"}},
         notHtml,
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        portal::removeLoginFiles(*services);
        server.portalRequests.clear();
        server.redirectsServed = 0;
        server.firstPageRedirect = r.firstRedirect;
        server.gamePageRedirect = r.gameRedirect;
        server.gamePageContentType = r.contentType;
        server.gamePageHeaders = r.headers;
        ui.log.clear();
        ui.address.clear();
        ui.shownHtml.clear();
        typeCredentials("u", "p");

        portal::startLogin(ui, state, *services);

        ASSERT_TRUE(state.loggedIn);
        if (!r.message.isEmpty()) {
            EXPECT_EQ(ui.entries("message"), QStringList{r.message});
            EXPECT_TRUE(ui.entries("page").isEmpty());
            EXPECT_TRUE(ui.address.isEmpty());
            EXPECT_FALSE(QFile::exists(pagePath()));
        } else {
            EXPECT_TRUE(ui.entries("message").isEmpty());
            EXPECT_EQ(ui.address, pagePath());
            EXPECT_EQ(ui.shownOrigin,
                      QUrl(QString::fromLatin1("http://" + portalHost + r.shownFrom)));
            EXPECT_EQ(contents(pagePath()), ui.shownHtml);
        }
        // The double did send the redirect; one off the portal was never followed.
        const bool redirected = !r.firstRedirect.isEmpty() || !r.gameRedirect.isEmpty();
        EXPECT_EQ(server.redirectsServed, redirected ? 1 : 0);
        EXPECT_EQ(entries().size(), r.firstRedirect.isEmpty() ? 2 : 1);
        EXPECT_EQ(server.echoesServed, 0);
        if (r.gameRedirect == "/game/moved.html") {
            EXPECT_EQ(ui.shownHtml, moved);
        }
    }
}

TEST_F(Portal, RemovingTheLoginFilesLeavesNeitherPageNorDump) {
    typeCredentials("u", "p");
    portal::startLogin(ui, state, *services);
    ASSERT_TRUE(QFile::exists(pagePath()));
    ASSERT_TRUE(QFile::exists(dumpPath()));

    portal::removeLoginFiles(*services);
    EXPECT_FALSE(QFile::exists(pagePath()));
    EXPECT_FALSE(QFile::exists(dumpPath()));
    portal::removeLoginFiles(*services);  // nothing left to delete: no harm
    EXPECT_FALSE(QFile::exists(pagePath()));
}

// Only the port tells this server from the portal: same host, same scheme, and it
// would answer with a fine page. An entry page sent there is not followed, neither
// the first nor the game page, and it is never asked for.
TEST_F(Portal, AnEntryPageSentToAnotherPortOfThePortalsHostIsNotFollowed) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    int asked = 0;
    QObject::connect(&other, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = other.nextPendingConnection()) {
            ++asked;
            s->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n"
                "<html></html>");
            s->disconnectFromHost();
        }
    });
    const QByteArray elsewhere =
        "http://127.0.0.1:" + QByteArray::number(other.serverPort()) + "/game/moved.html";
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first entry page" : "game page");
        portal::removeLoginFiles(*services);
        server.firstPageRedirect = first ? elsewhere : QByteArray();
        server.gamePageRedirect = first ? QByteArray() : elsewhere;
        ui.log.clear();
        typeCredentials("u", "p");

        portal::startLogin(ui, state, *services);

        EXPECT_EQ(
            ui.entries("message"),
            QStringList{QStringLiteral("message 游戏页面被转到游戏门户以外的地址，已拒绝。")});
        EXPECT_TRUE(ui.entries("page").isEmpty());
        EXPECT_EQ(asked, 0);
    }
}

}  // namespace
