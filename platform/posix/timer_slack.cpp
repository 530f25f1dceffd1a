#include "platform/timer_slack.h"

#include <sys/prctl.h>

namespace platform {

// The thread's timer slack before, in nanoseconds; 0 or less when it could not
// be read, and then nothing is restored.
struct TightTimerSlack::Saved {
    long slack = 0;
};

// Sleeps on this thread end late by the thread's timer slack (50 µs by default),
// and every poll by at least that; 1 ns is the least the kernel takes.
TightTimerSlack::TightTimerSlack()
    : saved_(std::make_unique<Saved>(Saved{prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)})) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
}

TightTimerSlack::~TightTimerSlack() {
    if (saved_->slack > 0) {
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(saved_->slack), 0, 0, 0);
    }
}

}  // namespace platform
