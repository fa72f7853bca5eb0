// The annotation toolbar and its colour popup as a user meets them, on an active window of a private server.
#include "collab/windows/mirror/AnnotationToolbar.h"
#include "collab/windows/mirror/BubbleWidget.h"
#include "support/PrivateXMain.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

// These widgets never draw with OpenGL; Mesa's GLX would only add noise for the leak checker.
static const bool noGl = [] {
    // Setting the variable in a static initialiser runs it before main builds the application
    // object, so the xcb platform plugin sees it when it starts.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}();

namespace {

// The upper bound for every wait in this file: letTimersRun and the window activation in init both
// give up after it instead of hanging the run.
constexpr int kWaitMs = 5000;
// The six buttons an expanded toolbar shows, in the order visibleButtons reports them; tests
// compare whole lists, so the order matters as much as the names.
const QStringList kExpanded { "collapseButton", "homeButton", "undoButton", "controlButton", "penButton",
    "screenshotButton" };
// expandButton is appended last, so visibleButtons checks it after the expanded set and a
// collapsed bar reports exactly { "expandButton" }.
const QStringList kAllButtons = kExpanded + QStringList { "expandButton" };

// Lets every timer due within `ms` run.
bool letTimersRun(int ms)
{
    // A marker timer is started after any timer the toolbar has already armed; qWaitFor spins the
    // event loop until the marker fires, so timers due within ms get their turn, and it returns
    // false if the marker has not fired within kWaitMs.
    bool fired = false;
    QTimer::singleShot(ms, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, kWaitMs);
}

} // namespace

// Each test, and each data row, gets a new toolbar in a new host from init, with every toolbar
// signal logged by name into signals_ in the order it was emitted.
class AnnotationToolbarTest : public QObject
{
    Q_OBJECT

private:
    // Owns the host window; the toolbar is its Qt child, so resetting this in cleanup deletes
    // both.
    std::unique_ptr<QWidget> host;
    // Not owning; the pointer dangles between cleanup and the next init.
    AnnotationToolbar* toolbar = nullptr;
    // Signal names in emission order; the trailing underscore keeps it apart from Qt's signals
    // keyword macro.
    QStringList signals_;
    // The colour strings carried by emitChangeColor, in the order they arrived.
    QStringList colors;

    // Looks a button up by object name; returns nullptr when no child has that name, and callers
    // dereference the result without checking.
    QPushButton* button(const char* name) const { return toolbar->findChild<QPushButton*>(name); }
    // Colour buttons are looked up in the popup rather than in the toolbar.
    QPushButton* colorButton(const char* name) const { return toolbar->popup()->findChild<QPushButton*>(name); }

    // Turns a word into one user step: "compare" and "setControl" call the toolbar directly, any
    // other word clicks the button named word plus "Button", so "pen" clicks penButton.
    void act(const QString& action)
    {
        if (action == "compare") {
            toolbar->setIsCompareImage(true);
            QCoreApplication::sendPostedEvents(); // the queued pen click
        } else if (action == "setControl") {
            toolbar->setControl();
            // Delivers what setControl posted, so the checks that follow act see its effect.
            QCoreApplication::sendPostedEvents();
        } else {
            QPushButton* target = button(qPrintable(action + "Button"));
            // QVERIFY2 returns only from act, not from the test; the failure is still recorded,
            // and its message names the action that had no visible button.
            QVERIFY2(target && target->isVisible(), qPrintable(action));
            QTest::mouseClick(target, Qt::LeftButton);
        }
    }

    // Lists the visible buttons in kAllButtons order, which is why every expected list in the data
    // follows that order.
    QStringList visibleButtons() const
    {
        QStringList names;
        for (const QString& name : kAllButtons) {
            // isVisible is true only when the ancestors are shown as well, so this is meaningful
            // only after init has shown host.
            if (button(qPrintable(name))->isVisible()) {
                names << name;
            }
        }
        return names;
    }

private slots:
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(800, 400);
        host->move(200, 300);
        // Parented to host, so the toolbar lives exactly as long as host does.
        toolbar = new AnnotationToolbar(host.get());
        toolbar->move(240, 300);
        toolbar->show();
        signals_.clear();
        colors.clear();
        // Returns a slot bound to a fixed label; the outer lambda captures the name, so each
        // connect below logs its own word.
        auto record = [this](const char* name) { return [this, name] { signals_ << name; }; };
        connect(toolbar, &AnnotationToolbar::emitClear, this, record("clear"));
        connect(toolbar, &AnnotationToolbar::signArrowUp, this, record("arrowUp"));
        connect(toolbar, &AnnotationToolbar::signArrowDown, this, record("arrowDown"));
        connect(toolbar, &AnnotationToolbar::signHome, this, record("home"));
        connect(toolbar, &AnnotationToolbar::signUndo, this, record("undo"));
        connect(toolbar, &AnnotationToolbar::signControl, this, record("control"));
        connect(toolbar, &AnnotationToolbar::signAnnotation, this, record("annotation"));
        connect(toolbar, &AnnotationToolbar::signScreenShot, this, record("screenshot"));
        // A colour change is logged twice: as "color" in signals_, keeping its place among the
        // other signals, and by value in colors.
        connect(toolbar, &AnnotationToolbar::emitChangeColor, this, [this](std::string color) {
            signals_ << "color";
            colors << QString::fromStdString(color);
        });
        host->show();
        host->activateWindow();
        // Activation must finish before the tests click and read QApplication::focusWidget, which
        // the focus column depends on.
        QVERIFY(QTest::qWaitForWindowActive(host.get(), kWaitMs));
    }

    void cleanup() { host.reset(); }

    void freshToolbar()
    {
        // 320x52 is the expanded size; the collapsed arrow alone is 48x24.
        QCOMPARE(toolbar->size(), QSize(320, 52));
        QCOMPARE(visibleButtons(), kExpanded);
        // Mode 0 means no mode selected; the action rows show 1 after touch (control) and 2 after
        // the pen.
        QCOMPARE(toolbar->mode(), 0);
        QVERIFY(!toolbar->popup()->isVisible());
        QCOMPARE(toolbar->popup()->size(), QSize(252, 64));
        // The bar paints its own dark rounded body.
        QCOMPARE(toolbar->grab().toImage().pixelColor(160, 2), QColor("#434343"));
        // Every button, including the hidden expandButton, must already carry an icon.
        for (const QString& name : kAllButtons) {
            QVERIFY2(!button(qPrintable(name))->icon().isNull(), qPrintable(name));
        }
    }

    // Each row gives actions to run in order and the state expected after all of them: signals,
    // mode, visible buttons, size, focused mode button and whether the popup is open.
    void actions_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("emitted");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QSize>("size");
        // The mode button that shows its selected look; "-" when collapsed, where none is shown.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("popup");
        const QSize full(320, 52);
        const QSize arrow(48, 24);
        const QStringList collapsed { "expandButton" };
        // The compare view hides the touch button, so its expected list is kExpanded without
        // controlButton, order kept.
        QStringList compared = kExpanded;
        compared.removeAll("controlButton");

        QTest::newRow("control") << QStringList { "control" } << QStringList { "control" } << 1 << kExpanded << full
                                 << "controlButton" << false;
        QTest::newRow("pen opens the popup")
            << QStringList { "pen" } << QStringList { "annotation" } << 2 << kExpanded << full << "penButton" << true;
        // The second pen click emits annotation again yet toggles the popup shut, and the mode
        // stays 2.
        QTest::newRow("pen on the open popup closes it and still emits")
            << QStringList { "pen", "pen" } << QStringList { "annotation", "annotation" } << 2 << kExpanded << full
            << "penButton" << false;
        // Undo resets the mode to 0, but neither the pen's focus nor the open popup is touched.
        QTest::newRow("undo leaves every mode") << QStringList { "pen", "undo" } << QStringList { "annotation", "undo" }
                                                << 0 << kExpanded << full << "penButton" << true;
        QTest::newRow("screenshot leaves every mode")
            << QStringList { "control", "screenshot" } << QStringList { "control", "screenshot" } << 0 << kExpanded
            << full << "controlButton" << false;
        QTest::newRow("home keeps the mode and its look")
            << QStringList { "control", "home" } << QStringList { "control", "home" } << 1 << kExpanded << full
            << "controlButton" << false;
        // Collapsing keeps mode 2 while showing only the arrow; "-" skips the focus check because
        // no mode button is shown.
        QTest::newRow("collapse hides the popup")
            << QStringList { "pen", "collapse" } << QStringList { "annotation", "arrowDown" } << 2 << collapsed << arrow
            << "-" << false;
        QTest::newRow("expand gives touch its look again")
            << QStringList { "control", "collapse", "expand" } << QStringList { "control", "arrowDown", "arrowUp" } << 1
            << kExpanded << full << "controlButton" << false;
        QTest::newRow("expand gives the pen its look but not the popup")
            << QStringList { "pen", "collapse", "expand" } << QStringList { "annotation", "arrowDown", "arrowUp" } << 2
            << kExpanded << full << "penButton" << false;
        // setIsCompareImage alone ends up emitting annotation and opening the popup, through the
        // pen click it queues.
        QTest::newRow("compare view: annotation without touch")
            << QStringList { "compare" } << QStringList { "annotation" } << 2 << compared << full << "penButton"
            << true;
        QTest::newRow("compare view keeps touch hidden after expanding")
            << QStringList { "compare", "collapse", "expand" } << QStringList { "annotation", "arrowDown", "arrowUp" }
            << 2 << compared << full << "penButton" << false;
        QTest::newRow("setControl") << QStringList { "setControl" } << QStringList { "control" } << 1 << kExpanded
                                    << full << "controlButton" << false;
        // setControl selects mode 1 but does not expand a collapsed bar.
        QTest::newRow("setControl while collapsed keeps the arrow alone")
            << QStringList { "collapse", "setControl" } << QStringList { "arrowDown", "control" } << 1 << collapsed
            << arrow << "-" << false;
    }

    void actions()
    {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, emitted);
        QFETCH(int, mode);
        QFETCH(QStringList, visible);
        QFETCH(QSize, size);
        QFETCH(QString, focus);
        QFETCH(bool, popup);
        for (const QString& action : actions) {
            act(action);
        }
        QCOMPARE(signals_, emitted);
        QCOMPARE(toolbar->mode(), mode);
        QCOMPARE(visibleButtons(), visible);
        QCOMPARE(toolbar->size(), size);
        // Rows marked "-" skip the focus check entirely.
        if (focus != "-") {
            QWidget* focused = QApplication::focusWidget();
            // Any other focus widget, or none, gives an empty name, so a wrong focus fails the
            // comparison and a null pointer is never dereferenced.
            const bool modeFocused = focused == button("controlButton") || focused == button("penButton");
            QCOMPARE(modeFocused ? focused->objectName() : QString(), focus);
        }
        QCOMPARE(toolbar->popup()->isVisible(), popup);
    }

    void popupSitsAboveThePen()
    {
        QTest::mouseClick(button("penButton"), Qt::LeftButton);
        QVERIFY(toolbar->popup()->isVisible());
        const QPoint pen = button("penButton")->mapToGlobal(QPoint(0, 0));
        // The popup, 252x64, is centred on the pen's left edge, with its bottom 10 px above the
        // pen's top: a pen at global (400, 600) puts it at (274, 526).
        QCOMPARE(toolbar->popup()->pos(), QPoint(pen.x() - 252 / 2, pen.y() - 64 - 10));
        // As a top-level window its pos() is in global coordinates, which is why it is compared
        // with mapToGlobal.
        QVERIFY(toolbar->popup()->isWindow());
        // The bubble's tip points down at the pen, on a clear background.
        const QImage bubble = toolbar->popup()->grab().toImage();
        // Column 126 is half of 252, where the tip sits near the bottom row; column 20 on that row
        // lies outside the bubble and must be fully transparent.
        QCOMPARE(bubble.pixelColor(126, 60), QColor("#434343"));
        QCOMPARE(bubble.pixelColor(20, 60).alpha(), 0);
    }

    void pressOutsideHidesThePopupLater_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::newRow("outside") << false;
        QTest::newRow("inside") << true;
    }

    // A press anywhere keeps the popup open for now; after kPopupHideMs it remains open only if
    // the press landed inside it.
    void pressOutsideHidesThePopupLater()
    {
        QFETCH(bool, inside);
        QTest::mouseClick(button("penButton"), Qt::LeftButton);
        QVERIFY(toolbar->popup()->isVisible());
        if (inside) {
            QTest::mousePress(toolbar->popup(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 30));
        } else {
            QTest::mousePress(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        }
        QVERIFY(toolbar->popup()->isVisible()); // not at once
        QVERIFY(letTimersRun(AnnotationToolbar::kPopupHideMs));
        QCOMPARE(toolbar->popup()->isVisible(), inside);
        // Hiding the popup, or keeping it, never changes the pen mode.
        QCOMPARE(toolbar->mode(), 2);
    }

    // After a press inside the popup and closeColorPop, the next pen click is swallowed, with no
    // signal and no popup; the click after that opens the popup and emits as usual.
    void pressInsideAVanishedPopupSwallowsTheNextPenClick()
    {
        QTest::mouseClick(button("penButton"), Qt::LeftButton);
        QTest::mousePress(toolbar->popup(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 30));
        toolbar->closeColorPop();
        // Cleared so that only the two later clicks are counted.
        signals_.clear();
        QTest::mouseClick(button("penButton"), Qt::LeftButton);
        QVERIFY(!toolbar->popup()->isVisible());
        QVERIFY(signals_.isEmpty());
        QTest::mouseClick(button("penButton"), Qt::LeftButton);
        QVERIFY(toolbar->popup()->isVisible());
        QCOMPARE(signals_, QStringList { "annotation" });
    }

    void colours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("color");
        QTest::newRow("black") << "blackButton"
                               << "#000000";
        QTest::newRow("red") << "redButton"
                             << "#EA6666";
        QTest::newRow("yellow") << "yellowButton"
                                << "#F3B919";
        QTest::newRow("blue") << "blueButton"
                              << "#3C98F8";
    }

    void colours()
    {
        QFETCH(QString, name);
        QFETCH(QString, color);
        QTest::mouseClick(button("penButton"), Qt::LeftButton);
        // Drops the pen's "annotation" so that only the colour and clear signals remain.
        signals_.clear();
        QTest::mouseClick(colorButton(qPrintable(name)), Qt::LeftButton);
        QCOMPARE(colors, QStringList { color });
        QVERIFY(toolbar->popup()->isVisible()); // it stays open for another choice
        // Only the chosen colour is lit.
        for (const char* other : { "blackButton", "redButton", "yellowButton", "blueButton" }) {
            const bool chosen = name == other;
            // The lit look is recognised by this stylesheet prefix, which must match character for
            // character, spaces included.
            QCOMPARE(
                colorButton(other)->styleSheet().startsWith("QPushButton {    background-color: #F5F5F5;}"), chosen);
        }
        QTest::mouseClick(colorButton("clearButton"), Qt::LeftButton);
        // Clear emits after the colour choice and does not close the popup first.
        QCOMPARE(signals_, QStringList({ "color", "clear" }));
    }
};

OSTREVA_PRIVATE_X_MAIN(AnnotationToolbarTest, 1920, 1080)
#include "annotation_toolbar_qtest.moc"
