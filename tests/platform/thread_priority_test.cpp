// The POSIX backend's real-time holds: a granted raise makes the thread real-time
// until the outermost restore, and the restore gives back the thread's own
// policy. Where the system refuses (no root, no RLIMIT_RTPRIO, no real-time
// service), the thread must stay exactly as it was.
#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

struct Policy {
    int policy;
    int priority;
    bool operator==(const Policy&) const = default;
};

Policy threadPolicy() {
    sched_param p{};
    sched_getparam(0, &p);
    return {sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, p.sched_priority};
}

bool realtime(const Policy& p) {
    return p.policy == SCHED_FIFO || p.policy == SCHED_RR;
}

// Runs `body` on a thread of its own that starts with `start`, so that the test's
// thread keeps its scheduling whatever happens.
template <class Body>
void onThreadWith(const Policy& start, Body body) {
    std::thread t([&] {
        const sched_param p{start.priority};
        if (sched_setscheduler(0, start.policy, &p) != 0) {
            GTEST_SKIP() << "cannot start a thread with policy " << start.policy;
        }
        body();
    });
    t.join();
}

TEST(RealtimePriority, RaisesNestedAndRestoresTheThreadsOwnPolicy) {
    // SCHED_BATCH as well as the default: a restore to a fixed policy would show.
    for (const Policy start : {Policy{SCHED_OTHER, 0}, Policy{SCHED_BATCH, 0}}) {
        onThreadWith(start, [&] {
            const auto priority = platform::makeRealtimePriority();
            const bool granted = priority->raise();
            EXPECT_EQ(realtime(threadPolicy()), granted) << start.policy;
            EXPECT_EQ(priority->raise(), granted) << "a nested raise reports the same";
            priority->restore();
            EXPECT_EQ(realtime(threadPolicy()), granted) << "the outer raise still runs";
            priority->restore();
            EXPECT_EQ(threadPolicy(), start);
            // A restore too many changes nothing.
            priority->restore();
            EXPECT_EQ(threadPolicy(), start);
            // And it can be raised again, for the next hold.
            EXPECT_EQ(priority->raise(), granted);
            priority->restore();
            EXPECT_EQ(threadPolicy(), start);
        });
    }
}

// A thread that already runs real-time (given by its user) keeps its own
// priority through a hold.
TEST(RealtimePriority, LeavesAnAlreadyRealtimeThreadAlone) {
    const Policy start{SCHED_RR, 2};
    onThreadWith(start, [&] {
        const auto priority = platform::makeRealtimePriority();
        priority->raise();
        EXPECT_EQ(threadPolicy(), start);
        priority->restore();
        EXPECT_EQ(threadPolicy(), start);
    });
}

// A raised thread that runs on without ever sleeping (a handler gone wrong inside
// a hold) would keep a processor from everything else: past its real-time CPU
// limit it is put back among the ordinary threads, and the program lives on.
TEST(RealtimePriority, ThreadThatNeverSleepsIsPutBackNotKilled) {
    onThreadWith({SCHED_OTHER, 0}, [] {
        const auto priority = platform::makeRealtimePriority();
        if (!priority->raise()) {
            GTEST_SKIP() << "real-time scheduling refused here";
        }
        // Spins (no sleep, which would reset the limit) until demoted; the wall
        // clock bound only keeps a broken demotion from hanging the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (realtime(threadPolicy()) && std::chrono::steady_clock::now() < giveUp) {
        }
        EXPECT_FALSE(realtime(threadPolicy()));
        priority->restore();
        EXPECT_EQ(threadPolicy(), (Policy{SCHED_OTHER, 0}));
    });
}

}  // namespace
