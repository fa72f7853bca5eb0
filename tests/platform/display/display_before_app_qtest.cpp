// The main display's size is read before any Qt application object exists, as the scale factor needs.
#include "services/Utils.h"

#include <QCoreApplication>
#include <QtTest>

class DisplayBeforeApp : public QObject
{
    Q_OBJECT

private slots:
    void geometryWithoutApplication()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs the test X server");
        }
        QVERIFY(!QCoreApplication::instance());
        int mainWidth = 0;
        int mainHeight = 0;
        int lastWidth = 0;
        int lastHeight = 0;
        int combinedWidth = 0;
        Utils::capture_primary_screen(mainWidth, mainHeight, lastWidth, lastHeight, combinedWidth);
        // scripts/with-services starts its server at 1920 x 1080.
        QCOMPARE(mainWidth, 1920);
        QCOMPARE(mainHeight, 1080);
        QCOMPARE(lastWidth, 1920);
        QCOMPARE(combinedWidth, 1920);
    }
};

QTEST_APPLESS_MAIN(DisplayBeforeApp)
#include "display_before_app_qtest.moc"
