// The mirror control window on the recording hub: what each toolbar action sends, closing, and where the
// window and its toolbar go when it is moved, maximised and restored.
#include "collab/senders/control/ControlSource.h"
#include "collab/windows/mirror/AnnotationToolbar.h"
#include "collab/windows/mirror/BubbleWidget.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "media/render/ViewHarness.h"
#include "media/render/YUVOpenGLWidget.h"
#include "screens/widgets/CustomTitleBar.h"
#include "support/PrivateXMain.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The device id every expected text must carry, whether as device_id, connect or to.
constexpr const char* kReceiver = "rx-42";
using Texts = std::vector<std::string>;

// Builds the wrapped annotation text for one type, e.g. annotation("undo"); position, mode and
// colour are fixed, so even after choosing blue the clearAll text still carries #096DD9.
std::string annotation(const std::string& type)
{
    return SentTexts::wrapped(kReceiver,
        R"({"address":"mirrorControl","action":"annotation","data":{"x":0.0,"y":0.0,"annotationColor":"#096DD9","type":")"
            + type + R"(","mirrorControlType":"annotation"}})");
}

// Stands in for the image share window: counts the refreshes asked of it.
class BrowsingWindow : public QWidget
{
    Q_OBJECT
public:
    // Counts returnFromCompare calls; closing expects 1 only when a compare view is closed while
    // this window is set.
    int refreshed = 0;
public slots:
    // As the image browser does while its share is open.
    void returnFromCompare()
    {
        // Showing is what closing checks through isVisible.
        show();
        ++refreshed;
    }
};

} // namespace

// Registers the vector type so addColumn<Texts> and QFETCH accept it.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace QTest {
// Failures show the texts themselves.
template <> inline char* toString(const std::vector<std::string>& texts)
{
    // Puts each text on its own indented line; QTest frees the returned buffer with delete[],
    // which is why it is built with qstrdup.
    QByteArray all;
    for (const std::string& text : texts) {
        all += "\n    " + QByteArray::fromStdString(text);
    }
    return qstrdup(all.constData());
}
} // namespace QTest

// Each test gets a freshly built and shown window; the control source and the hub are shared by
// all tests.
class MirrorControlWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MirrorControlWindow> window;
    // One control source for the whole test object, handed to every window.
    std::shared_ptr<ControlSource> control = std::make_shared<ControlSource>();

    QPushButton* toolbarButton(const char* name) const { return window->toolbar()->findChild<QPushButton*>(name); }
    QPushButton* titleButton(const char* name) const { return window->titleBar()->findChild<QPushButton*>(name); }

    // Clicks through the main thread's queue, as a user would.
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    // Runs once, before the first init builds a window and its view.
    void initTestCase()
    {
        ViewHarness::useCoreProfile();
        TestHub::server();
    }

    // Built and shown as the main window does after a grant.
    void init()
    {
        window = std::make_unique<MirrorControlWindow>();
        // The control source and device id are set before initMirrorControlWindow, in the order
        // the main window uses.
        window->setControlSource(control);
        window->setDeviceId(kReceiver);
        window->initMirrorControlWindow();
        window->view()->setDeviceId(kReceiver);
        window->view()->showMask();
        window->move(100, 100);
        // The pause lasts to the end of init, covering show, the exposure wait and the framebuffer
        // grab.
        LeakTrackingPause scope;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->view()->grabFramebuffer();
    }

    void cleanup()
    {
        // Destruction is covered by a pause too, just as showing is.
        LeakTrackingPause scope;
        window.reset();
    }

    void layout()
    {
        QCOMPARE(window->windowTitle(), QString("Mirror control"));
        // Masking out the window type leaves only the hint flags, of which only frameless is
        // expected.
        QCOMPARE(window->windowFlags() & ~Qt::WindowType_Mask, Qt::FramelessWindowHint);
        QCOMPARE(window->size(), QSize(996, 600));
        // The view fills the window below a 40-px title bar: 600 - 40 = 560 high.
        QCOMPARE(window->view()->geometry(), QRect(0, 40, 996, 560));
        // The toolbar is centred at the bottom edge: x = (996 - 320) / 2 = 338, y = 600 - 52 =
        // 548.
        QCOMPARE(window->toolbar()->geometry(), QRect((996 - 320) / 2, 600 - 52, 320, 52));
        QVERIFY(window->toolbar()->isVisible());
        QVERIFY(titleButton("maximizeButton")->isVisible());
    }

    // Each row lists clicks in order, the texts expected from them in order, and the toolbar
    // geometry after them.
    void toolbarActions_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<Texts>("expected");
        QTest::addColumn<QRect>("toolbar");
        const QRect expanded((996 - 320) / 2, 548, 320, 52);
        QTest::newRow("touch mode")
            << QStringList { "controlButton" }
            << Texts { R"({"address":"touch_screen","action":"start","data":{"device_id":"rx-42"}})",
                   annotation("clearAll") }
            << expanded;
        QTest::newRow("annotation mode sends nothing") << QStringList { "penButton" } << Texts {} << expanded;
        QTest::newRow("home") << QStringList { "homeButton" }
                              << Texts { R"({"address":"control","action":"keyUp","data":{"key":17}})",
                                     annotation("clearAll") }
                              << expanded;
        QTest::newRow("undo") << QStringList { "undoButton" } << Texts { annotation("undo") } << expanded;
        QTest::newRow("screenshot")
            << QStringList { "screenshotButton" }
            << Texts { R"({"address":"screen_shot","action":"screenShot","data":{"connect":"rx-42"}})" } << expanded;
        // The "popup:" prefix routes a click to the colour popup; choosing blue sends nothing, and
        // clear sends clearAll.
        QTest::newRow("colour then clear") << QStringList { "penButton", "popup:blueButton", "popup:clearButton" }
                                           << Texts { annotation("clearAll") } << expanded;
        // The collapsed 48x24 arrow is centred the same way: x = 474, y = 576.
        QTest::newRow("collapse centres the arrow")
            << QStringList { "collapseButton" } << Texts {} << QRect((996 - 48) / 2, 600 - 24, 48, 24);
        QTest::newRow("expand centres the bar again")
            << QStringList { "collapseButton", "expandButton" } << Texts {} << expanded;
    }

    void toolbarActions()
    {
        QFETCH(QStringList, clicks);
        QFETCH(Texts, expected);
        QFETCH(QRect, toolbar);
        const Texts sent = SentTexts::during([&] {
            for (const QString& name : clicks) {
                if (name.startsWith("popup:")) {
                    // mid(6) strips the six characters of "popup:".
                    click(window->toolbar()->popup()->findChild<QPushButton*>(name.mid(6)));
                } else {
                    click(toolbarButton(qPrintable(name)));
                }
            }
        });
        QCOMPARE(sent, expected);
        QCOMPARE(window->toolbar()->geometry(), toolbar);
    }

    void viewStoppingControlEndsIt()
    {
        // The view's stopControl signal is emitted directly, without any click.
        const Texts sent = SentTexts::during([&] { emit window->view()->stopControl(); });
        QCOMPARE(sent, (Texts { R"({"address":"control","action":"stop","data":{}})", annotation("clearAll") }));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("compare");
        QTest::addColumn<bool>("browsing");
        QTest::newRow("mirror control") << false << false;
        QTest::newRow("mirror control, a browsing window known") << false << true;
        QTest::newRow("compare view alone") << true << false;
        QTest::newRow("compare view of a browsing window") << true << true;
    }

    void closing()
    {
        QFETCH(bool, compare);
        QFETCH(bool, browsing);
        BrowsingWindow browser;
        if (browsing) {
            // Left unset in the rows without a browsing window.
            window->setImageBrowsingWindow(&browser);
        }
        if (compare) {
            window->setIsCompareImage(true);
            // Delivers the queued pen click, so the compare view starts with its popup open.
            QCoreApplication::sendPostedEvents();
            QVERIFY(window->toolbar()->popup()->isVisible());
        }
        QSignalSpy closed(window.get(), &MirrorControlWindow::mirrorControlClosed);
        const Texts sent = SentTexts::during([&] { click(titleButton("closeButton")); });
        Texts expected { annotation("clearAll") };
        if (compare) {
            expected.push_back(R"({"address":"imageplayer","action":"endCompare","data":{"to":"rx-42"}})");
        }
        QCOMPARE(sent, expected);
        QVERIFY(!window->isVisible());
        QVERIFY(!window->toolbar()->popup()->isVisible());
        QVERIFY(!window->isCompareImage());
        QCOMPARE(closed.count(), 1);
        // The browser is shown and refreshed only when a compare view closes with a browsing
        // window set.
        QCOMPARE(browser.isVisible(), compare && browsing);
        QCOMPARE(browser.refreshed, compare && browsing ? 1 : 0);

        // A hidden window closing again reports nothing.
        window->slot_CloseMirrorControl();
        QCOMPARE(closed.count(), 1);
    }

    void windowManagersCloseIsTheCloseButton()
    {
        QSignalSpy closed(window.get(), &MirrorControlWindow::mirrorControlClosed);
        // close() returns false, meaning the close was refused, yet the window hides and sends
        // exactly what the close button sends.
        const Texts sent = SentTexts::during([&] { QVERIFY(!window->close()); });
        QCOMPARE(sent, Texts { annotation("clearAll") });
        QVERIFY(!window->isVisible());
        QCOMPARE(closed.count(), 1);
    }

    void titleBarStaysReachable_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("expected");
        // 1080 high: the title bar's bottom edge may reach row 1079, the window is 600 high with 560 below it.
        QTest::newRow("inside") << QPoint(100, 300) << QPoint(100, 300);
        QTest::newRow("title bar on the last row") << QPoint(300, 1040) << QPoint(300, 1040);
        // Once the title bar would pass the last row, the window is expected at y 1039, x
        // unchanged; only downward moves are limited.
        QTest::newRow("one row further") << QPoint(300, 1041) << QPoint(300, 1039);
        QTest::newRow("far below and to the left") << QPoint(-200, 2000) << QPoint(-200, 1039);
        QTest::newRow("up and sideways are free") << QPoint(1500, -300) << QPoint(1500, -300);
    }

    void titleBarStaysReachable()
    {
        QFETCH(QPoint, to);
        QFETCH(QPoint, expected);
        window->move(to);
        // QTRY because the correction arrives through later events, not within move.
        QTRY_COMPARE(window->pos(), expected);
    }

    void maximiseAndRestoreResizeTheView()
    {
        click(titleButton("maximizeButton"));
        QVERIFY(window->isMaximized());
        QVERIFY(titleButton("restoreButton")->isVisible());
        // No window manager here: the size a manager would give arrives afterwards.
        {
            LeakTrackingPause scope;
            window->setGeometry(0, 0, 1920, 1080);
            // Maximised, the view is 1080 - 40 = 1040 high under the title bar.
            QTRY_COMPARE(window->view()->size(), QSize(1920, 1040));
        }
        // Toolbar recentred: x = (1920 - 320) / 2 = 800, y = 1080 - 52 = 1028.
        QCOMPARE(window->toolbar()->pos(), QPoint((1920 - 320) / 2, 1080 - 52));
        // A maximised window is never pulled back by the title bar rule.
        window->move(0, 900);
        QCOMPARE(window->pos(), QPoint(0, 900));

        click(titleButton("restoreButton"));
        QVERIFY(!window->isMaximized());
        QVERIFY(titleButton("maximizeButton")->isVisible());
        {
            LeakTrackingPause scope;
            window->setGeometry(100, 100, 996, 600);
            QTRY_COMPARE(window->view()->size(), QSize(996, 560));
        }
        // Back at (338, 548) once the restored size arrives.
        QCOMPARE(window->toolbar()->pos(), QPoint((996 - 320) / 2, 600 - 52));
    }
};

OSTREVA_PRIVATE_X_MAIN(MirrorControlWindowTest, 1920, 1080)
#include "mirror_control_window_qtest.moc"
