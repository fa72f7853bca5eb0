#pragma once

// Windows for widget tests. These widgets draw without OpenGL; without the X server's GL integration no Mesa
// driver is loaded and unloaded again, whose one-time allocations the leak checker cannot trace back to it.
// The variable is set before the application object reads it.
#include <QTest>
#include <QWidget>

inline const bool kNoGlIntegration = [] {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}();

// Shows a window and waits until the X server shows it.
inline bool showWindow(QWidget* window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window);
}
