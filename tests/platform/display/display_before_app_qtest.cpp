// The main display's size is read before any Qt application object exists, as the scale factor needs.
#include "services/Utils.h"
#include "support/PrivateXServer.h"
#include "support/StandIn.h"

#include <QCoreApplication>
#include <QtTest>

class DisplayBeforeApp : public QObject
{
    Q_OBJECT

private slots:
    void geometryWithoutApplication()
    {
        QVERIFY(!QCoreApplication::instance());
        PrivateXServer server(2560, 1440);
        QVERIFY2(!server.display().isEmpty(), "Xvfb did not start");
        // As the program reads DISPLAY: QtTest's watchdog thread already runs.
        StandIn display("DISPLAY", server.display().toStdString());

        int mainWidth = 0;
        int mainHeight = 0;
        int lastWidth = 0;
        int lastHeight = 0;
        int combinedWidth = 0;
        Utils::capture_primary_screen(mainWidth, mainHeight, lastWidth, lastHeight, combinedWidth);

        QCOMPARE(mainWidth, 2560);
        QCOMPARE(mainHeight, 1440);
        QCOMPARE(lastWidth, 2560);
        QCOMPARE(lastHeight, 1440);
        QCOMPARE(combinedWidth, 2560);
        QVERIFY(!QCoreApplication::instance());
    }
};

QTEST_APPLESS_MAIN(DisplayBeforeApp)
#include "display_before_app_qtest.moc"
