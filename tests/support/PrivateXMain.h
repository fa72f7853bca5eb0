#pragma once

// A QtTest program on an X server of its own, for tests that need window activation or move the pointer:
// ctest runs programs in parallel on the shared server.
#include "cast/core/DiZazaDuviriCore.h"
#include "media/MediaResources.h"
#include "shell/AppStartup.h"
#include "support/PrivateXServer.h"
#include "support/TestProcess.h"

#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace privatex {

// Before the application object, as the program's start-up does it: the scale factor from the display's size.
inline void scaleAsTheProgram()
{
    AppStartup::applyScaleFactor();
}

// Starts the server, points DISPLAY at it, and runs `tests` inside an application object on it; `beforeApplication`
// and then the registered steps (TestProcess) run once DISPLAY is set. The process then ends as the program does
// (AppStartup::endProcess).
inline int runOnPrivateServer(
    int width, int height, int argc, char** argv, int (*tests)(int, char**), void (*beforeApplication)() = nullptr)
{
    int result = 1;
    {
        PrivateXServer server(width, height);
        if (server.display().isEmpty()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            AppStartup::endProcess(1);
        }
        qputenv("DISPLAY", server.display().toUtf8());
        // No session bus in the test environment: Qt's accessibility bridge must not try to start one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ostreva-test-bus");
        if (beforeApplication) {
            beforeApplication();
        }
        TestProcess::runBeforeApplication();
        QApplication app(argc, argv);
        MediaResources::ensureLoaded();
        result = tests(argc, argv);
        // No hub thread may run into singletons while they are destroyed.
        DiZazaDuviriCore::getInstance()->shutdown();
    }
    TestProcess::removeFolders();
    AppStartup::endProcess(result);
}

template <typename Test> int run(int width, int height, int argc, char** argv)
{
    return runOnPrivateServer(width, height, argc, argv, [](int count, char** arguments) {
        Test test;
        return QTest::qExec(&test, count, arguments);
    });
}

} // namespace privatex

// A GoogleTest program whose cases run on the private server (the file defines no other main).
#define OSTREVA_PRIVATE_X_GTEST_MAIN(width, height)                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        ::testing::InitGoogleTest(&argc, argv);                                                                        \
        return privatex::runOnPrivateServer(width, height, argc, argv, [](int, char**) { return RUN_ALL_TESTS(); });   \
    }

#define OSTREVA_PRIVATE_X_MAIN(TestClass, width, height)                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return privatex::run<TestClass>(width, height, argc, argv);                                                    \
    }

// The same, with the scale factor the program's start-up picks for a display of that size.
#define OSTREVA_PRIVATE_X_SCALED_GTEST_MAIN(width, height)                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        ::testing::InitGoogleTest(&argc, argv);                                                                        \
        return privatex::runOnPrivateServer(                                                                           \
            width, height, argc, argv, [](int, char**) { return RUN_ALL_TESTS(); }, privatex::scaleAsTheProgram);      \
    }
