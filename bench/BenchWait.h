#pragma once

// Waiting inside a benchmark for the program's own work: a condition with a deadline, the GUI thread's longest
// gap meanwhile, and the paints a widget ends.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

// Turns the event loop until `condition` holds; false once `waitMs` have gone by without it.
inline bool waitFor(const std::function<bool()>& condition, int waitMs = 30000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The GUI thread's longest wait between two turns of its event loop, ticked by a precise 1 ms timer, while a
// condition comes true; -1 when it never does within `waitMs`.
inline double longestGuiGapMs(const std::function<bool()>& done, int waitMs = 30000)
{
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    auto last = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::milli> longest { 0 };
    const auto tick = [&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last));
        last = now;
    };
    QObject::connect(&ticker, &QTimer::timeout, tick);
    ticker.start();
    const bool finished = waitFor(done, waitMs);
    tick();
    return finished ? longest.count() : -1;
}

// Counts the paints a widget has finished and notes when the last one ended.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget)
        : widget_(widget)
    {
        widget_->installEventFilter(this);
    }
    std::chrono::steady_clock::time_point paintedAt() const { return paintedAt_; }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != widget_ || event->type() != QEvent::Paint) {
            return false;
        }
        widget_->removeEventFilter(this);
        QCoreApplication::sendEvent(widget_, event);
        widget_->installEventFilter(this);
        paintedAt_ = std::chrono::steady_clock::now();
        ++paints_;
        return true;
    }

private:
    QWidget* widget_;
    std::chrono::steady_clock::time_point paintedAt_;
    int paints_ = 0;
};

} // namespace bench
