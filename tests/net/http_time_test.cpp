// The HTTP client's time limits on a clock the test moves by hand: a request that
// makes no progress for the idle limit is given up, progress restarts that limit,
// and the deadline ends a request however steadily it progresses, its redirects
// included. No test waits for a real timer to go off.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "net/http_client.h"
#include "support/manual_clock.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ManualClock;
using testing_support::waitFor;

// A server the test answers by hand: it keeps every connection and what came on it.
struct HandServer {
    HandServer() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                const std::size_t index = peers.size();
                peers.push_back(s);
                received.emplace_back();
                QObject::connect(s, &QTcpSocket::readyRead, s,
                                 [this, s, index] { received[index] += s->readAll(); });
            }
        });
    }
    QByteArray url(const QByteArray& path) const {
        return "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + path;
    }
    // Whole requests received (each connection carries one).
    int requests() const {
        int n = 0;
        for (const QByteArray& r : received) {
            n += r.contains("\r\n\r\n") ? 1 : 0;
        }
        return n;
    }
    bool allClosed() const {
        for (const QTcpSocket* s : peers) {
            if (s->state() != QAbstractSocket::UnconnectedState) {
                return false;
            }
        }
        return !peers.empty();
    }

    QTcpServer server;
    std::vector<QTcpSocket*> peers;  // owned by the server
    std::vector<QByteArray> received;
};

// What the test does while the request runs: each step once its condition holds,
// in order.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

class HttpTime : public testing::Test {
protected:
    net::FetchedPage fetchWith(const QByteArray& path, std::vector<Step> steps) {
        net::HttpClientOptions o = options;
        o.time = clock;
        net::HttpClient http(o);
        std::size_t next = 0;
        testing_support::BetweenEvents script(
            [&] {
                while (next < steps.size() && steps[next].ready()) {
                    steps[next++].act();
                }
                return true;  // until the request ends, or the test gives up on it
            },
            [&] { clock->advance(24h); });
        const net::FetchedPage page = http.fetch(server.url(path));
        EXPECT_EQ(next, steps.size()) << "the request ended before the test's last step";
        return page;
    }

    // The request has come in; nothing happened since.
    Step requestIn(int n = 1) {
        return {[this, n] { return server.requests() >= n; }, [] {}};
    }
    // Sends `bytes` to the newest connection; the next step waits until the client
    // has shown progress (re-armed a timer) after that.
    std::vector<Step> send(const QByteArray& bytes, bool close = false) {
        auto startsBefore = std::make_shared<int>(0);
        return {{[] { return true; },
                 [this, bytes, close, startsBefore] {
                     *startsBefore = clock->starts();
                     server.peers.back()->write(bytes);
                     if (close) {
                         server.peers.back()->disconnectFromHost();
                     }
                 }},
                {[this, startsBefore] { return clock->starts() > *startsBefore; }, [] {}}};
    }
    // Moves time on and checks how many limits went off on the way.
    Step advance(std::chrono::milliseconds by, int expectFired) {
        return {[] { return true; },
                [this, by, expectFired] {
                    EXPECT_EQ(clock->advance(by), expectFired)
                        << "at " << (clock->elapsed() + by).count() << " ms";
                }};
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    net::HttpClientOptions options;  // the product's limits: 30 s each
    HandServer server;
};

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(HttpTime, SilentServerIsGivenUpAfterTheIdleLimit) {
    options.deadlineMs = 120000;
    const net::FetchedPage page =
        fetchWith("/", {requestIn(), advance(29999ms, 0), advance(1ms, 1)});

    EXPECT_EQ(clock->elapsed(), 30000ms);
    EXPECT_TRUE(page.body.isEmpty());
    EXPECT_TRUE(waitFor([&] { return server.allClosed(); }));
}

TEST_F(HttpTime, EachArrivalRestartsTheIdleLimitAndWhatArrivedIsKept) {
    options.deadlineMs = 120000;
    const net::FetchedPage page =
        fetchWith("/", std::vector<Step>{requestIn(), advance(20s, 0)} +
                           send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nab") +
                           std::vector<Step>{advance(25s, 0)} + send("cd") +
                           std::vector<Step>{advance(29999ms, 0), advance(1ms, 1)});

    EXPECT_EQ(clock->elapsed(), 20s + 25s + 30s);
    EXPECT_EQ(page.body, "abcd");
    EXPECT_EQ(page.contentType, QByteArray("text/html"));
    EXPECT_TRUE(waitFor([&] { return server.allClosed(); }));
}

TEST_F(HttpTime, TheDeadlineEndsARequestThatKeepsProgressing) {
    const net::FetchedPage page =
        fetchWith("/", std::vector<Step>{requestIn()} + send("HTTP/1.0 200 OK\r\n\r\n") +
                           std::vector<Step>{advance(10s, 0)} + send("a") +
                           std::vector<Step>{advance(10s, 0)} + send("b") +
                           std::vector<Step>{advance(9999ms, 0), advance(1ms, 1)});

    EXPECT_EQ(clock->elapsed(), 30s);
    EXPECT_EQ(page.body, "ab");
    EXPECT_TRUE(waitFor([&] { return server.allClosed(); }));
}

TEST_F(HttpTime, TheDeadlineCoversTheRedirects) {
    const net::FetchedPage page = fetchWith(
        "/first", std::vector<Step>{requestIn(), advance(20s, 0)} +
                      send("HTTP/1.0 302 Found\r\nLocation: /second\r\n\r\n", true) +
                      std::vector<Step>{requestIn(2), advance(9999ms, 0), advance(1ms, 1)});

    EXPECT_EQ(clock->elapsed(), 30s);
    ASSERT_EQ(server.received.size(), 2u);
    EXPECT_TRUE(server.received[1].startsWith("GET /second HTTP/1.0\r\n"));
    EXPECT_TRUE(page.body.isEmpty());
    EXPECT_TRUE(waitFor([&] { return server.allClosed(); }));
}

}  // namespace
