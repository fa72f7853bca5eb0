// GoogleTest entry point with an application object, so tests may use Qt's event loop and widgets.
#include "cast/core/DiZazaDuviriCore.h"
#include "shell/AppStartup.h"
#include "support/TestProcess.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    int result = 0;
    {
        ::testing::InitGoogleTest(&argc, argv);
        TestProcess::runBeforeApplication();
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
        // No hub thread may run into singletons while they are destroyed.
        DiZazaDuviriCore::getInstance()->shutdown();
    }
    TestProcess::removeFolders();
    // As the program itself ends: a passed test must not abort in a library's exit-time teardown.
    AppStartup::endProcess(result);
}
