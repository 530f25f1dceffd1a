// The end signals reach the program as a call on its event loop, one per request, and
// give back what they did before once the watcher is gone.
#include <gtest/gtest.h>

#include <signal.h>

#include "platform/quit_signals.h"
#include "support/wait.h"

namespace {

using testing_support::waitFor;

class QuitSignal : public testing::TestWithParam<int> {};

TEST_P(QuitSignal, ArrivesOnTheEventLoopAndTheOldHandlingComesBack) {
    const int signalNumber = GetParam();
    // What the signal did before: ignored, so that a stray one after the test harms
    // nothing and the restored handling can be seen.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(signalNumber, &ignore, &before), 0);
    {
        int calls = 0;
        const platform::QuitSignals quit([&calls] { ++calls; });
        ASSERT_TRUE(quit.watching());
        ASSERT_EQ(::raise(signalNumber), 0);
        // Not from inside the handler: only once the event loop runs.
        EXPECT_EQ(calls, 0);
        ASSERT_TRUE(waitFor([&] { return calls == 1; }));
        ASSERT_EQ(::raise(signalNumber), 0);
        ASSERT_TRUE(waitFor([&] { return calls == 2; }));
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(signalNumber, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(signalNumber, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EndSignals, QuitSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "Sigterm"
                                                : info.param == SIGINT ? "Sigint"
                                                                       : "Sighup");
                         });

}  // namespace
