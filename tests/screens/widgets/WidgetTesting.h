#pragma once

// Small helpers for the shared widgets' tests on the test X server.
#include "media/MediaResources.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace widgettesting {

constexpr int kWaitMs = 5000;

// These widgets never draw with OpenGL. Mesa's GLX, which Qt otherwise loads with the first window, loses a small
// block without frame pointers, so the leak checker cannot tell it from ours. Set while the program has one
// thread, before the application object exists.
[[maybe_unused]] inline const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

// Icons come from a static library and must be registered before a widget asks for one.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override { MediaResources::ensureLoaded(); }
};

// True once `condition` holds, waiting at most kWaitMs.
template <typename Condition> bool waitUntil(Condition condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// Lets every timer due within `ms` run: waits until a timer of that length started now has fired. Timers
// started earlier with the same or a shorter length fire before it.
inline bool letTimersRun(int ms)
{
    bool fired = false;
    QTimer::singleShot(ms, [&fired] { fired = true; });
    return waitUntil([&fired] { return fired; });
}

// A mouse event at a global position, with the buttons held during it.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The colour at a point of what the widget draws.
inline QColor pixelAt(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

} // namespace widgettesting
