/*
 * Drives the connect page of a real main window as a user would. It waits for a receiver's row,
 * clicks its connect button and types a session code when the dialog asks for one. It then either
 * waits on the simulated hub or feeds the recording hub the reports a connection would bring.
 * Every wait here uses ShellConnect::kWaitMs through waitFor.
 */
#include "support/ShellConnect.h"

#include "cast/search/SearchedDevice.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/widgets/CustomMessageBox.h"
#include "screens/widgets/inputDialog.h"
#include "shell/MainWindow.h"
#include "support/Envelope.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, ShellConnect::kWaitMs);
}

// Only a visible button matches, so a hidden button with the same text elsewhere in the window is
// passed over; null when none is shown.
QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

CustomListItem* ShellConnect::rowOf(MainWindow* window, const SimHub& sim, int port)
{
    ConnectDeviceWidget* page = window ? window->connectDeviceWidget() : nullptr;
    if (!page) {
        return nullptr;
    }
    CustomListItem* found = nullptr;
    // The row may appear only after discovery has run, so the list is scanned again on every poll
    // until address and port both match, or the wait ends and null is returned.
    waitFor([&] {
        for (CustomListItem* row : page->availableRows()) {
            const SearchedDevice device = row->getDevice();
            if (device.ip == sim.address() && device.port == port) {
                found = row;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool ShellConnect::clickReceiver(MainWindow* window, SimHub& sim, int port, const QString& sessionCode)
{
    CustomListItem* row = rowOf(window, sim, port);
    if (!row) {
        return false;
    }
    ConnectDeviceWidget* page = window->connectDeviceWidget();
    QTest::mouseClick(row->connectButton(), Qt::LeftButton);
    if (!sessionCode.isEmpty()) {
        // A session code is typed only when one is given; if the dialog does not show within the
        // wait, the attempt counts as failed.
        if (!waitFor([&] { return page->sessionDialog() && page->sessionDialog()->isVisible(); })) {
            return false;
        }
        inputDialog* dialog = page->sessionDialog();
        QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit"), sessionCode);
        QTest::mouseClick(buttonWithText(dialog, "OK"), Qt::LeftButton);
    }
    // All three must hold: the simulated receiver reports the connection, the wait box is absent
    // or hidden, and the page's connect timer has stopped.
    return waitFor([&] {
        const bool boxGone = !page->waitBox() || !page->waitBox()->isVisible();
        return sim.receiver(port).connected && boxGone && !page->connectTimer()->isActive();
    });
}

bool ShellConnect::clickRecordedReceiver(MainWindow* window, RecordingHub& hub, const SearchedDevice& device,
    const std::string& deviceId, std::string* connectorId)
{
    ConnectDeviceWidget* page = window ? window->connectDeviceWidget() : nullptr;
    if (!page) {
        return false;
    }
    page->updataDevice(device);
    CustomListItem* row = nullptr;
    // There is no break, so when several rows share the address the last one wins; the port is not
    // compared here.
    for (CustomListItem* candidate : page->availableRows()) {
        if (candidate->getDevice().ip == device.ip) {
            row = candidate;
        }
    }
    if (!row) {
        return false;
    }
    QTest::mouseClick(row->connectButton(), Qt::LeftButton);
    const std::string id = page->connectorId();
    if (connectorId) {
        *connectorId = id;
    }
    // Each report is injected and waited on, and posted events are flushed so the page handles it
    // before the next one; && stops at the first report not delivered.
    const auto report = [&hub](const std::string& address, const std::string& action, const std::string& data) {
        hub.injectText(Envelope(address)(action, data));
        const bool delivered = hub.waitDelivered();
        QCoreApplication::sendPostedEvents();
        return delivered;
    };
    return report("zktclient", "createSuccess", R"({"id":")" + id + R"(","deviceId":")" + deviceId + R"("})")
        && report("zktclient", "onConnected", R"({"id":")" + id + R"("})")
        && report("device", "ongetdescription",
            R"({"name":")" + device.name + R"(","ip":")" + device.ip + R"(","port":)" + std::to_string(device.port)
                + R"(,"sn":")" + device.sn + R"("})");
}
