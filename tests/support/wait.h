#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <functional>
#include <memory>

// Tests wait on conditions, never for a fixed time: waitFor is the one way a test
// waits. Its time limit only bounds a failing wait; a passing one ends as soon as
// its condition holds.
namespace testing_support {

// Handles events until `done` holds or `ms` have passed; returns whether it holds.
// The default is generous: on a loaded machine a window or a page can take many
// seconds to appear, and only a failing wait ever lasts that long.
inline bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// A condition that holds once every event posted before this call has been
// handled (a marker posted now is handled after them), for checks that nothing
// came of them: waitFor(postedEventsHandled()).
inline std::function<bool()> postedEventsHandled() {
    auto handled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
    return [handled] { return *handled; };
}

}  // namespace testing_support
