#pragma once

// Letting a program's own event-driven work run for a while inside a benchmark.
#include <QEventLoop>
#include <QTimer>

namespace bench {

// Runs the event loop for the given time; the program's own work is all that runs meanwhile.
inline void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench
