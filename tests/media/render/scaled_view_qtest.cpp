// The view on a screen with device pixel ratio 2: the picture is laid out in device pixels.
#include "I420TestFrame.h"
#include "ViewHarness.h"

#include <QtTest>

// Before the application object exists, as the program's own start-up does for large displays.
static const bool scaled = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

class ScaledView : public QObject
{
    Q_OBJECT
private slots:
    void pictureFillsTheDevicePixels_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("border");
        // 320 x 180 logical is 640 x 360 device pixels.
        QTest::newRow("exact") << QSize(1280, 720) << QPoint(637, 357) << QPoint(-1, -1);
        QTest::newRow("pillarbox") << QSize(360, 360) << QPoint(141, 180) << QPoint(138, 180);
    }

    void pictureFillsTheDevicePixels()
    {
        QFETCH(QSize, picture);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, border);
        QVERIFY(scaled);
        ViewHarness h(true, QSize(320, 180));
        QVERIFY(h.exposed);
        QCOMPARE(h.view->devicePixelRatioF(), 2.0);
        h.view->startPlaying();
        const auto grey = I420TestFrame::fromRgb(150, 150, 150);
        QVERIFY(h.deliver(I420TestFrame::solid(picture.width(), picture.height(), grey)));
        const QImage image = h.grab();
        QCOMPARE(image.size(), QSize(640, 360));
        const QColor expected = I420TestFrame::shaded(grey);
        QVERIFY(qAbs(image.pixelColor(inside).red() - expected.red()) <= 4);
        QVERIFY(qAbs(image.pixelColor(QPoint(320, 180)).green() - expected.green()) <= 4);
        if (border.x() >= 0) {
            QCOMPARE(image.pixelColor(border), QColor(0, 0, 0));
        }
    }
};

QTEST_MAIN(ScaledView)
#include "scaled_view_qtest.moc"
