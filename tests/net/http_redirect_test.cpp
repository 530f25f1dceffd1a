// The client's redirects: every redirect status on its own, for a page (GET) and for
// the login (a POST), and a chain of redirects exactly at the limit and one past it.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

#include "net/http_client.h"

namespace {

// Answers each request (one per connection) with what `answerFor` gives for its
// method and path, and keeps what came.
struct AnsweringServer {
    struct Received {
        QByteArray method, path, body;
    };

    // Port 0 lets the system pick a free port, which url() reads back. The server shares the
    // test's thread, so it answers only while the client's blocking call runs the event loop.
    explicit AnsweringServer(std::function<QByteArray(const Received&)> answer)
        : answerFor(std::move(answer)) {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // A request may arrive in several pieces, so the bytes are gathered in one buffer
                // per connection, which the handler keeps alive between readyRead signals.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) {
                        return;
                    }
                    const QList<QByteArray> lines = buffer->left(end).split('\n');
                    const QList<QByteArray> first = lines.first().trimmed().split(' ');
                    qsizetype length = 0;
                    // Without a Content-Length header the length stays 0 and the request counts as
                    // whole once its headers are in. The header name with its colon is 15
                    // characters, hence mid(15) for the value.
                    for (const QByteArray& line : lines) {
                        if (line.toLower().startsWith("content-length:")) {
                            length = line.mid(15).trimmed().toLongLong();
                        }
                    }
                    // The 4 is the blank line's "\r\n\r\n". Answering before the whole body is in
                    // could record a POST's "name=p" cut short.
                    if (buffer->size() < end + 4 + length) {
                        return;
                    }
                    const Received r{first.value(0), first.value(1), buffer->mid(end + 4, length)};
                    // Recorded before the answer goes out, so the request is in the list by the
                    // time the client returns.
                    received << r;
                    buffer->clear();
                    s->write(answerFor(r));
                    // Qt closes the socket only after the pending answer is written.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QByteArray url(const QByteArray& path) const {
        return "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + path;
    }

    QTcpServer server;
    std::function<QByteArray(const Received&)> answerFor;
    QList<Received> received;
};

// The tests pass a bare path as `to`, so the client has to resolve Location against the URL it
// requested.
QByteArray redirect(int status, const QByteArray& to) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + to +
           "\r\nContent-Length: 0\r\n\r\n";
}

const QByteArray kDone = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone";

struct StatusCase {
    int status;
    const char* postGoesOnAs;  // the login's POST after this redirect
};

class Redirect : public testing::TestWithParam<StatusCase> {};

TEST_P(Redirect, IsFollowedAsBrowsersDo) {
    const int status = GetParam().status;
    // Only /start redirects; any other path ends the exchange with 200, so a followed redirect
    // makes exactly two requests.
    AnsweringServer server([status](const AnsweringServer::Received& r) {
        return r.path == "/start" ? redirect(status, "/end") : kDone;
    });
    net::HttpClient http;

    EXPECT_EQ(http.fetch(server.url("/start")).body, "done");
    ASSERT_EQ(server.received.size(), 2);
    EXPECT_EQ(server.received[1].method, "GET");
    EXPECT_EQ(server.received[1].path, "/end");

    // Cleared so that index 1 below is the POST's second request and not the page's.
    server.received.clear();
    EXPECT_EQ(http.postForm(server.url("/start"), "name=p"), "done");
    ASSERT_EQ(server.received.size(), 2);
    EXPECT_EQ(server.received[1].method, GetParam().postGoesOnAs);
    // A POST that stays a POST keeps its body; one that turns into a GET drops it.
    EXPECT_EQ(server.received[1].body,
              server.received[1].method == "POST" ? QByteArray("name=p") : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(EveryStatus, Redirect,
                         testing::Values(StatusCase{301, "GET"}, StatusCase{302, "GET"},
                                         StatusCase{303, "GET"}, StatusCase{307, "POST"},
                                         StatusCase{308, "POST"}),
                         [](const auto& i) { return std::to_string(i.param.status); });

// /hop/N sends on to /hop/N-1; /hop/0 answers.
TEST(RedirectChain, TenRedirectsAreFollowedAndAnEleventhIsNot) {
    AnsweringServer server([](const AnsweringServer::Received& r) {
        // "/hop/" is 5 characters, so "/hop/10" gives 10 and is sent on to /hop/9.
        const int n = r.path.mid(5).toInt();
        return n == 0 ? kDone : redirect(302, "/hop/" + QByteArray::number(n - 1));
    });
    net::HttpClient http;
    // Ten redirects lead from /hop/10 to /hop/0, which makes 11 requests with the first.
    EXPECT_EQ(http.fetch(server.url("/hop/10")).body, "done");
    EXPECT_EQ(server.received.size(), 11);

    server.received.clear();
    // The requests run from /hop/11 to /hop/1, again 11. The answer to /hop/1 is the eleventh
    // redirect, so /hop/0 is never asked for and the body is empty.
    EXPECT_EQ(http.fetch(server.url("/hop/11")).body, QByteArray());
    EXPECT_EQ(server.received.size(), 11) << "the eleventh redirect was followed";
}

}  // namespace
