#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Benchmarks, unlike tests, may let time pass on purpose: a pause between two
// measurements lets the machine and the page come to rest.
namespace bench_support {

// Handles events for `ms`.
inline void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}  // namespace bench_support
