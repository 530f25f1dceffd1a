#pragma once

#include <QEventLoop>
#include <QTimer>

// Benchmarks, unlike tests, may let time pass on purpose: a pause between two
// measurements lets the machine and the page come to rest.
namespace bench_support {

// Handles events for `ms`, sleeping between them as the program's own event loop
// does: a loop that polls would keep a core busy that the program leaves to the
// page and the X server, and every figure taken after it would carry that load.
inline void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace bench_support
