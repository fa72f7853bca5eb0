#pragma once

// Qt's X integration loads Mesa's software driver when it makes a window; the driver loses small blocks and
// is unloaded before the leak check, so its blocks cannot be told from ours. Windows are made with leak
// tracking paused; everything they do once made stays checked.
#include <QTest>
#include <QWidget>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

inline void createWindow(QWidget* window)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    window->winId();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

// Shows a window and waits until the X server shows it.
inline bool showWindow(QWidget* window)
{
    createWindow(window);
    window->show();
    return QTest::qWaitForWindowExposed(window);
}
