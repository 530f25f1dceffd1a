#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/time_source.h"

// Time a test moves by hand: code given this clock sees time pass only in
// advance(), and its timers go off there, at their due time and in order.
namespace testing_support {

class ManualClock : public platform::TimeSource {
public:
    using ms = std::chrono::milliseconds;

    Clock::time_point now() const override { return now_; }

    std::unique_ptr<platform::OneShotTimer> makeTimer(std::function<void()> onTimeout) override {
        auto timer = std::make_unique<Timer>(*this, std::move(onTimeout));
        timers_.push_back(timer.get());
        return timer;
    }

    // Moves time on by `by`; returns how many timers went off on the way.
    int advance(ms by) {
        const Clock::time_point end = now_ + by;
        int fired = 0;
        while (Timer* next = nextDue(end)) {
            now_ = *next->due;
            next->due.reset();
            ++fired;
            ++fired_;
            next->onTimeout();
        }
        now_ = end;
        return fired;
    }

    ms elapsed() const { return std::chrono::duration_cast<ms>(now_ - start_); }
    // Timers (re)started so far: the code under test re-arms one when it makes progress.
    int starts() const { return starts_; }
    // Timers that went off so far.
    int fired() const { return fired_; }

private:
    struct Timer : platform::OneShotTimer {
        Timer(ManualClock& clock, std::function<void()> onTimeout)
            : clock(clock), onTimeout(std::move(onTimeout)) {}
        ~Timer() override { std::erase(clock.timers_, this); }
        void start(ms after) override {
            due = clock.now_ + after;
            ++clock.starts_;
        }
        void stop() override { due.reset(); }

        ManualClock& clock;
        std::function<void()> onTimeout;
        std::optional<Clock::time_point> due;
    };

    // The armed timer due first, by `end` at the latest; the earlier-made one on a tie.
    Timer* nextDue(Clock::time_point end) const {
        Timer* first = nullptr;
        for (Timer* t : timers_) {
            if (t->due && *t->due <= end && (!first || *t->due < *first->due)) {
                first = t;
            }
        }
        return first;
    }

    Clock::time_point start_ = Clock::time_point{} + std::chrono::hours(1);
    Clock::time_point now_ = start_;
    std::vector<Timer*> timers_;
    int starts_ = 0;
    int fired_ = 0;
};

// Runs `step` between events, whichever loop handles them (a blocking call's own
// included), until it returns false; for moving a ManualClock while the code under
// test waits. A step that never ends the wait fails the test after `giveUpMs` of
// real time and calls `giveUp`, so that a broken wait ends instead of hanging.
class BetweenEvents {
public:
    BetweenEvents(std::function<bool()> step, std::function<void()> giveUp, int giveUpMs = 30000)
        : step_(std::move(step)), giveUp_(std::move(giveUp)), giveUpMs_(giveUpMs) {
        running_.start();
        // Each check is quick; the short interval only keeps the loop from spinning.
        poll_.setInterval(1);
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { check(); });
        poll_.start();
    }
    bool done() const { return !poll_.isActive(); }

private:
    void check() {
        if (!step_()) {
            poll_.stop();
        } else if (running_.elapsed() > giveUpMs_) {
            poll_.stop();
            ADD_FAILURE() << "the wait did not end";
            giveUp_();
        }
    }

    std::function<bool()> step_;
    std::function<void()> giveUp_;
    int giveUpMs_;
    QElapsedTimer running_;
    QTimer poll_;
};

// Ways to move a ManualClock while a blocking call runs, from the moment `started`
// holds (e.g. the server has the request) until a timer goes off:

// Time passes only while nothing happens: `step` for each check between events that
// saw no progress (no timer re-armed) since the one before. Data that arrives keeps
// time still, a stalled peer lets it run out.
inline std::unique_ptr<BetweenEvents> advanceWhileQuiet(ManualClock& clock,
                                                        std::function<bool()> started,
                                                        std::chrono::milliseconds step) {
    auto seen = std::make_shared<int>(-1);
    return std::make_unique<BetweenEvents>(
        [&clock, started = std::move(started), step, seen] {
            if (!started()) {
                return true;
            }
            if (clock.starts() != *seen) {
                *seen = clock.starts();
                return true;
            }
            return clock.advance(step) == 0;
        },
        [&clock] { clock.advance(std::chrono::hours(24)); });
}

// `step` after each bit of progress: a peer that keeps sending a byte now and then
// makes progress for ever, however slow it is.
inline std::unique_ptr<BetweenEvents> advanceOnProgress(ManualClock& clock,
                                                        std::function<bool()> started,
                                                        std::chrono::milliseconds step) {
    auto seen = std::make_shared<int>(-1);
    return std::make_unique<BetweenEvents>(
        [&clock, started = std::move(started), step, seen] {
            if (!started() || clock.starts() == *seen) {
                return true;
            }
            *seen = clock.starts();
            return clock.advance(step) == 0;
        },
        [&clock] { clock.advance(std::chrono::hours(24)); });
}

// Time stands still: what runs must end on its own. Fails the test if it does not.
inline std::unique_ptr<BetweenEvents> noTimePasses(ManualClock& clock) {
    return std::make_unique<BetweenEvents>([] { return true; },
                                           [&clock] { clock.advance(std::chrono::hours(24)); });
}

}  // namespace testing_support
