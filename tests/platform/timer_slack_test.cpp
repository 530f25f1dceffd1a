// The POSIX backend's tight timer slack: tight while the object lives, the
// thread's own setting again afterwards, nested objects included.
#include "platform/timer_slack.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

namespace {

long threadSlack() {
    return prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
}

TEST(TightTimerSlack, TightensAndRestoresTheThreadsOwnSetting) {
    // A setting of its own, so that a restore to the default would show.
    ASSERT_EQ(prctl(PR_SET_TIMERSLACK, 70000UL, 0, 0, 0), 0);
    {
        const platform::TightTimerSlack outer;
        EXPECT_EQ(threadSlack(), 1);
        {
            const platform::TightTimerSlack inner;
            EXPECT_EQ(threadSlack(), 1);
        }
        EXPECT_EQ(threadSlack(), 1);
    }
    EXPECT_EQ(threadSlack(), 70000);
}

}  // namespace
