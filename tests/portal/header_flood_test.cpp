// Answers whose header block is oversized: thousands of large Set-Cookie lines, or
// one endless line. The client refuses them as a failure, keeps none of their
// cookies, and hangs up before the whole block has been sent.
#include <gtest/gtest.h>

#include "net/cookie_jar.h"
#include "net/http_client.h"
#include "support/header_flood.h"
#include "support/manual_clock.h"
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

// Header lines that drip in, each one progress: the request's deadline ends it, on
// a clock moved 10 s by each of them.
TEST(HeaderDrip, EndsAtTheDeadline) {
    using namespace std::chrono_literals;
    HeaderFlood drip(HeaderFlood::Kind::Drip);
    drip.dripIntervalMs = 10;
    const auto clock = std::make_shared<testing_support::ManualClock>();
    net::HttpClientOptions options;
    options.time = clock;
    net::HttpClient http(options);
    auto time = testing_support::advanceOnProgress(
        *clock, [&] { return drip.requests == 1; }, 10s);

    const net::FetchedPage page = http.fetch("http://" + drip.host().toLatin1() + "/go");
    time.reset();

    EXPECT_EQ(clock->elapsed(), 30s);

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
