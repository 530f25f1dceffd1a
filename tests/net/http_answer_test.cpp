// Reading an HTTP answer from the bytes of a connection, fed in pieces of every
// size: framing, interim answers, and the bounds that refuse an answer as soon as
// it passes them.
#include <gtest/gtest.h>

#include "net/http_answer.h"

namespace {

using net::HttpAnswerReader;
using State = HttpAnswerReader::State;

// Feeds written-out answers to the reader and compares the state, status and body it ends with. A
// table row holds the bytes, whether the connection closes after them, and the expected outcome;
// the parameterized test replays the row in several piece sizes, each with a fresh reader under
// small limits. Done means the answer is complete, Body that more is awaited or was cut off,
// Refused that a bound or a rule was broken. A separate test covers header lookup with the default
// limits.
struct ReadCase {
    const char* label;
    QByteArray bytes;
    bool closed;  // the connection ends after the bytes
    State state;
    int status;
    QByteArray body;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }
};

// Bounds small enough for the table to reach exactly and to pass by one. A row that sits on a
// bound depends on these numbers, so both change together.
net::HttpLimits smallLimits() {
    net::HttpLimits limits;
    limits.maxHeaderBytes = 200;
    limits.maxSetCookieLines = 3;
    limits.maxBodyBytes = 100;
    return limits;
}

class AnswerRead : public testing::TestWithParam<ReadCase> {};

TEST_P(AnswerRead, GivesTheSameOutcomeInEveryPieceSize) {
    const ReadCase& c = GetParam();
    // The last size exceeds the input, so the whole answer arrives in one call; size 1 splits
    // every line ending and chunk header.
    for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(7), c.bytes.size() + 1}) {
        SCOPED_TRACE(piece);
        HttpAnswerReader reader(smallLimits());
        for (qsizetype at = 0; at < c.bytes.size(); at += piece) {
            reader.feed(c.bytes.mid(at, piece));
        }
        // Closing completes only a body that has no announced length. With Content-Length: 9 and
        // three bytes received, or inside an unfinished chunk, the state stays Body.
        if (c.closed) {
            reader.end();
        }
        EXPECT_EQ(int(reader.state()), int(c.state));
        // The status of a refused answer is left open, so the 0 in those rows is a filler that is
        // not compared.
        if (c.state != State::Refused) {
            EXPECT_EQ(reader.status(), c.status);
        }
        // Checked for refused answers too: fed byte by byte, BodyTooLarge collects 100 bytes
        // before the 101st refuses it, and the body must still read as empty.
        EXPECT_EQ(reader.body(), c.body);
    }
}

// These 17 bytes, line ending included, count towards the head's 200. HeadAtTheBound writes the 17
// out: 17 + 3 for "X: " + 180 = 200.
const QByteArray k200 = "HTTP/1.1 200 OK\r\n";

// Chunk sizes are hexadecimal: 64 is 100 bytes and just fits, while 65 is 101 and is refused at
// the size line, before any data. Several rows leave the connection open to show that a refusal
// does not wait for the end, as with an announced length of 101 followed by a single byte. Labels
// become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerRead,
    testing::Values(
        ReadCase{"Length", k200 + "Content-Length: 5\r\n\r\nhelloEXTRA", false, State::Done, 200,
                 "hello"},
        ReadCase{"LengthCutShort", k200 + "Content-Length: 9\r\n\r\nhel", true, State::Body, 200,
                 "hel"},
        ReadCase{"UntilClose", k200 + "X: y\r\n\r\nall of it", true, State::Done, 200, "all of it"},
        ReadCase{"UntilCloseStillOpen", k200 + "\r\nsome", false, State::Body, 200, "some"},
        ReadCase{"BareNewlines", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", false,
                 State::Done, 404, "no"},
        ReadCase{"Chunked",
                 k200 + "Transfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\n1\r\n!\r\n0\r\n"
                        "Trailer: t\r\n\r\n",
                 false, State::Done, 200, "hello!"},
        ReadCase{"ChunkedCutShort", k200 + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
                 State::Body, 200, "hel"},
        ReadCase{"ChunkedBadSize", k200 + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", false,
                 State::Refused, 0, ""},
        ReadCase{"InterimThenFinal",
                 "HTTP/1.1 100 Continue\r\n\r\n" + k200 + "Content-Length: 2\r\n\r\nok", false,
                 State::Done, 200, "ok"},
        ReadCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\nignored", false, State::Done, 204,
                 ""},
        ReadCase{"HeadOverTheBound", k200 + "X: " + QByteArray(300, 'x'), false, State::Refused, 0,
                 ""},
        ReadCase{"CompleteHeadOverTheBound", k200 + "X: " + QByteArray(190, 'x') + "\r\n\r\n",
                 false, State::Refused, 0, ""},
        ReadCase{"HeadJustWithinTheBound",
                 k200 + "X: " + QByteArray(200 - k200.size() - 5, 'x') + "\r\n\r\n", true,
                 State::Done, 200, ""},
        ReadCase{"TooManyCookies",
                 k200 + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\n"
                        "set-cookie: c=3\r\nSet-Cookie: d=4\r\n\r\n",
                 true, State::Refused, 0, ""},
        ReadCase{"AnnouncedTooLarge", k200 + "Content-Length: 101\r\n\r\nx", false, State::Refused,
                 0, ""},
        ReadCase{"BodyTooLarge", k200 + "\r\n" + QByteArray(101, 'b'), true, State::Refused, 0, ""},
        ReadCase{"ChunkTooLarge", k200 + "Transfer-Encoding: chunked\r\n\r\n65\r\n", false,
                 State::Refused, 0, ""},
        ReadCase{"Compressed", k200 + "Content-Encoding: gzip\r\nContent-Length: 1\r\n\r\nx", false,
                 State::Refused, 0, ""},
        ReadCase{"UnknownTransfer", k200 + "Transfer-Encoding: gzip, chunked\r\n\r\n", false,
                 State::Refused, 0, ""},
        ReadCase{"NotHttp", "SSH-2.0-OpenSSH\r\n\r\n", false, State::Refused, 0, ""},
        // Each bound exactly at its value, and one past it (the test's limits: a head
        // of 200 bytes before its empty line, 3 cookies, a body of 100 bytes; the
        // chunk-size line's 1024 bytes are the reader's own).
        ReadCase{"HeadAtTheBound", k200 + "X: " + QByteArray(200 - 17 - 3, 'x') + "\r\n\r\n", true,
                 State::Done, 200, ""},
        ReadCase{"HeadOnePastTheBound",
                 k200 + "X: " + QByteArray(200 - 17 - 3 + 1, 'x') + "\r\n\r\n", true,
                 State::Refused, 0, ""},
        ReadCase{"CookiesAtTheBound",
                 k200 + "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nset-cookie: c=3\r\n\r\n", true,
                 State::Done, 200, ""},
        ReadCase{"AnnouncedAtTheBound", k200 + "Content-Length: 100\r\n\r\n" + QByteArray(100, 'b'),
                 false, State::Done, 200, QByteArray(100, 'b')},
        ReadCase{"BodyAtTheBound", k200 + "\r\n" + QByteArray(100, 'b'), true, State::Done, 200,
                 QByteArray(100, 'b')},
        ReadCase{"ChunkAtTheBound",
                 k200 + "Transfer-Encoding: chunked\r\n\r\n64\r\n" + QByteArray(100, 'b') +
                     "\r\n0\r\n\r\n",
                 false, State::Done, 200, QByteArray(100, 'b')},
        ReadCase{"ChunksPastTheBoundTogether",
                 k200 + "Transfer-Encoding: chunked\r\n\r\n64\r\n" + QByteArray(100, 'b') +
                     "\r\n1\r\nb\r\n0\r\n\r\n",
                 false, State::Refused, 0, ""},
        ReadCase{"ChunkLineAtTheBound",
                 k200 + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray(1024, '0'), false,
                 State::Body, 200, ""},
        ReadCase{"ChunkLineOnePastTheBound",
                 k200 + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray(1025, '0'), false,
                 State::Refused, 0, ""},
        ReadCase{"BadLength", k200 + "Content-Length: -1\r\n\r\n", false, State::Refused, 0, ""}),
    [](const auto& i) { return std::string(i.param.label); });

TEST(AnswerHeaders, KeepOrderCaseAndRepeats) {
    HttpAnswerReader reader;
    reader.feed(
        "HTTP/1.1 302 Found\r\nSet-Cookie: a=1\r\nLocation: /next\r\n"
        "set-cookie: b=2\r\nX-Folded: one\r\n two\r\nContent-Length: 0\r\n\r\n");
    // Content-Length: 0 completes the answer at the empty line, without a call to end().
    ASSERT_EQ(int(reader.state()), int(State::Done));
    EXPECT_EQ(reader.status(), 302);
    // Lookup ignores case, and repeated lines come back as separate values in the order received.
    EXPECT_EQ(reader.headerValues("SET-COOKIE"), QList<QByteArray>({"a=1", "b=2"}));
    bool present = false;
    EXPECT_EQ(reader.header("location", &present), "/next");
    EXPECT_TRUE(present);
    // The folded line's break and leading space collapse into one space.
    EXPECT_EQ(reader.header("X-Folded"), "one two");
    // The flag is still true from the Location lookup, so this passes only if a missing header
    // actively clears it.
    reader.header("Content-Type", &present);
    EXPECT_FALSE(present);
}

}  // namespace
