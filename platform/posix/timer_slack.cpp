#include "platform/timer_slack.h"

#include <sys/prctl.h>

namespace platform {

// Sleeps on this thread end late by the thread's timer slack (50 µs by default),
// and every poll by at least that; 1 ns is the least the kernel takes.
TightTimerSlack::TightTimerSlack() : saved_(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
}

TightTimerSlack::~TightTimerSlack() {
    if (saved_ > 0) {
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(saved_), 0, 0, 0);
    }
}

}  // namespace platform
