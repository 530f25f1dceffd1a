#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace testing_support {

// Handles events until `done` holds or `ms` have passed; returns whether it holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Handles events for `ms`, e.g. to let a window repaint.
inline void settle(int ms = 200) {
    waitFor([] { return false; }, ms);
}

}  // namespace testing_support
