// GoogleTest entry point with an application object, so tests may use Qt's event loop and widgets.
#include "cast/core/DiZazaDuviriCore.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // No hub thread may run into singletons while they are destroyed.
    DiZazaDuviriCore::getInstance()->shutdown();
    return result;
}
