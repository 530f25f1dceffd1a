/*
 * Wraps a single-shot QTimer, so a callback handed to makeTimer runs from the event loop.
 */
#include <QTimer>

#include "platform/time_source.h"

namespace platform {
namespace {

class QtOneShotTimer : public OneShotTimer {
public:
    explicit QtOneShotTimer(std::function<void()> onTimeout) {
        timer_.setSingleShot(true);
        // The timer is also the connection's context, so the callback goes when the timer does.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(onTimeout));
    }
    void start(std::chrono::milliseconds after) override { timer_.start(after); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<OneShotTimer> SystemTime::makeTimer(std::function<void()> onTimeout) {
    return std::make_unique<QtOneShotTimer>(std::move(onTimeout));
}

}  // namespace platform
