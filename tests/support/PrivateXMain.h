#pragma once

// A QtTest program on an X server of its own, for tests that need window activation or move the pointer:
// ctest runs programs in parallel on the shared server.
#include "cast/core/DiZazaDuviriCore.h"
#include "media/MediaResources.h"
#include "support/PrivateXServer.h"

#include <QApplication>
#include <QtTest>
#include <cstdio>

namespace privatex {

template <typename Test> int run(int width, int height, int argc, char** argv)
{
    PrivateXServer server(width, height);
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", server.display().toUtf8());
    // No session bus in the test environment: Qt's accessibility bridge must not try to start one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ostreva-test-bus");
    int result = 0;
    {
        QApplication app(argc, argv);
        MediaResources::ensureLoaded();
        Test test;
        result = QTest::qExec(&test, argc, argv);
        // No hub thread may run into singletons while they are destroyed.
        DiZazaDuviriCore::getInstance()->shutdown();
    }
    return result;
}

} // namespace privatex

#define OSTREVA_PRIVATE_X_MAIN(TestClass, width, height)                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return privatex::run<TestClass>(width, height, argc, argv);                                                    \
    }
