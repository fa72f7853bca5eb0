// The program itself, mirroring its extended screen for the end tests. main is the program's own start-up, with a
// stand-in network so that it connects to the simulated receivers on loopback; a driver added when the application
// object is made acts as the user: it connects to the first receiver, chooses the extended screen and mirrors it.
// Once the receiver gets frames of the extended screen's size it writes the extended screen's X display (":N") to
// the file OSTREVA_TEST_MIRRORING names, and the test ends the program.
#include "media/capture/VirtualDisplayFacade.h"
#include "platform/capture/CaptureRegion.h"
#include "platform/hub/sim/SimHub.h"
#include "screens/connected/ConnectedWidget.h"
#include "shell/AppStartup.h"
#include "shell/MainWindow.h"
#include "support/FakeNetworkInfo.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

const char* const kReadyVariable = "OSTREVA_TEST_MIRRORING";
constexpr int kStepMs = 60000;
constexpr int kPollMs = 10;
constexpr int kFailedCode = 3;
constexpr int kExtendedScreenRow = 1;

MainWindow* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(top)) {
            return window;
        }
    }
    return nullptr;
}

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kStepMs);
}

// The source menu runs a loop of its own: its row is clicked from a timer once it shows.
void chooseExtendedScreen(ConnectedWidget* page)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        const QRect row = menu->actionGeometry(menu->actions().at(kExtendedScreenRow));
        QTest::mouseClick(menu, Qt::LeftButton, {}, row.center());
    });
    poll->start(kPollMs);
    QTest::mouseClick(page->arrowButton(), Qt::LeftButton);
}

bool drive()
{
    const auto sim = SimHub::current();
    if (!waitFor([] { return mainWindow() && mainWindow()->isVisible(); }) || !sim || sim->receivers().empty()) {
        return false;
    }
    MainWindow* window = mainWindow();
    if (!ShellConnect::clickReceiver(window, *sim, sim->receivers().front().port)
        || !waitFor([window] { return window->connectedWidget()->isVisible(); })) {
        return false;
    }
    ConnectedWidget* page = window->connectedWidget();
    chooseExtendedScreen(page);
    if (!waitFor([page] { return page->isExtend(); })) {
        return false;
    }
    QTest::mouseClick(page->mirrorButton(), Qt::LeftButton);
    return waitFor([sim] {
        const SimMediaIntake::Stats screen = sim->media().stats("screen");
        return screen.width == 2560 && screen.height == 1440;
    });
}

void installDriver()
{
    ShellFixture::keepManagersForTheProcess();
    FakeNetworkInfo::install()->setInterfaces({ ShellFixture::loopbackEthernet() });
    QTimer::singleShot(0, qApp, [] {
        if (!drive()) {
            qWarning() << "extend driver: the extended screen did not reach the receiver";
            QCoreApplication::exit(kFailedCode);
            return;
        }
        CaptureRegion region;
        VirtualDisplayFacade::instance()->region(&region);
        QFile ready(qEnvironmentVariable(kReadyVariable) + ".part");
        if (ready.open(QIODevice::WriteOnly)) {
            ready.write(QByteArray::fromStdString(region.display));
            ready.close();
            QFile::rename(ready.fileName(), qEnvironmentVariable(kReadyVariable));
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installDriver)

int main(int argc, char** argv)
{
    AppStartup::run(argc, argv);
}
