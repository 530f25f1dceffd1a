#include "platform/precise_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <thread>

#include "platform/timer_slack.h"

namespace platform {

void HoldCanceller::cancel() {
    cancelled_.store(true, std::memory_order_relaxed);
    // A wait asleep in the dispatcher rechecks the flag once it wakes.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread())) {
            d->wakeUp();
        }
    }
}

WaitTuning coarseWaitTuning() {
    using namespace std::chrono_literals;
    return {0us, 1000us, 0us, 0us};
}

PreciseWaiter::PreciseWaiter(const HoldCanceller& canceller, WaitTuning tuning)
    : canceller_(canceller), tuning_(tuning) {}

void PreciseWaiter::waitWhilePumping(std::chrono::nanoseconds duration, Clock::time_point from) {
    using namespace std::chrono;
    const auto deadline = from + duration;
    const TightTimerSlack slack;

    // Only wakes the dispatcher; its timeout needs no receiver.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);

    while (!canceller_.isCancelled()) {
        const auto left = deadline - Clock::now();
        if (left <= nanoseconds::zero()) {
            return;
        }
        const auto sleep =
            duration_cast<milliseconds>(left - tuning_.dispatcherMargin - left / 500);
        if (sleep >= milliseconds(1)) {
            // Returns after handling whatever woke it: an event or the timer.
            wake.start(sleep);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            wake.stop();
        } else if (left > tuning_.quietTime) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // Short naps rather than a spin: a thread that burns its share of the
            // processor is the first to be pre-empted when the machine is busy.
            std::this_thread::sleep_for(
                std::min<nanoseconds>(tuning_.nap, left - tuning_.quietTime));
        } else if (left > tuning_.finalSpin) {
            std::this_thread::sleep_for(left - tuning_.finalSpin);
        }
    }
}

}  // namespace platform
