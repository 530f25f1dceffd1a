// Answers whose header block is oversized: thousands of large Set-Cookie lines, or
// one endless line. The client refuses them as a failure, keeps none of their
// cookies, and hangs up before the whole block has been sent.
#include <gtest/gtest.h>

#include "net/cookie_jar.h"
#include "net/http_client.h"
#include "support/header_flood.h"
#include "support/wait.h"

namespace {

using portal_testing::HeaderFlood;

struct FloodCase {
    const char* label;
    HeaderFlood::Kind kind;
    friend void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.label; }
};

class HeaderFloodRefused : public testing::TestWithParam<FloodCase> {};

TEST_P(HeaderFloodRefused, FailsTheRequestAndKeepsNoCookie) {
    HeaderFlood flood(GetParam().kind);
    net::HttpClient http;

    const net::FetchedPage page = http.fetch("http://" + flood.host().toLatin1() + "/go");

    EXPECT_EQ(flood.requests, 1);
    EXPECT_TRUE(page.body.isEmpty());
    EXPECT_FALSE(page.contentType.has_value());
    EXPECT_TRUE(http.cookieJar()->cookies().isEmpty());
    // The flood was under way, and the client hung up before all of it was written.
    EXPECT_GT(flood.bytesSent, 256 * 1024);
    EXPECT_TRUE(testing_support::waitFor([&] { return flood.cutOff == 1; }));
}

// Header lines that drip in, each one progress: the request's deadline ends it.
TEST(HeaderDrip, EndsAtTheDeadline) {
    HeaderFlood drip(HeaderFlood::Kind::Drip);
    net::HttpClientOptions options;
    options.deadlineMs = 1000;
    net::HttpClient http(options);

    const net::FetchedPage page = http.fetch("http://" + drip.host().toLatin1() + "/go");

    EXPECT_TRUE(page.body.isEmpty());
    EXPECT_FALSE(page.contentType.has_value());
    EXPECT_GT(drip.bytesSent, 0);
    EXPECT_TRUE(testing_support::waitFor([&] { return drip.cutOff == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Floods, HeaderFloodRefused,
                         testing::Values(FloodCase{"SetCookies", HeaderFlood::Kind::SetCookies},
                                         FloodCase{"LongLine", HeaderFlood::Kind::LongLine}),
                         [](const auto& i) { return std::string(i.param.label); });

}  // namespace
