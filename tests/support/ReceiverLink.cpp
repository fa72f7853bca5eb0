/*
 * Connects the main window to a simulated receiver, then waits first for the receiver to report
 * the connection and then for the connected screen to show.
 */
#include "support/ReceiverLink.h"

#include "cast/connector/ZkConnectorClient.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "platform/hub/sim/SimHub.h"
#include "screens/connected/ConnectedWidget.h"
#include "services/ConfigManager.h"
#include "shell/MainWindow.h"

#include <QTest>

bool ReceiverLink::connect(MainWindow* window, SimHub& sim, int port, int timeoutMs)
{
    // The URL carries this device's configured name as its `name` parameter.
    const std::string ownName = ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
    const std::string url
        = "ws://" + sim.address() + ":" + std::to_string(port) + "/?name=" + ownName + "&type=3&platformType=Win";
    auto manager = DiZazaDuviri::getInstance()->getZkConnectorManager();
    manager->connect(manager->creatConnector(), url, port);
    // Returns early, before the window is touched, when the receiver does not report a connection
    // within timeoutMs.
    if (!QTest::qWaitFor([&sim, port] { return sim.receiver(port).connected; }, timeoutMs)) {
        return false;
    }
    // As the connect page does: files are taken only from the connected receiver's own server.
    DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost(sim.address());
    const SimHub::ReceiverState receiver = sim.receiver(port);
    window->setConnectedDeviceIdForTest(receiver.deviceId);
    window->slotOnDeviceConnected(receiver.name);
    // Each of the two waits gets the full timeoutMs, so the whole call can take up to twice that.
    return QTest::qWaitFor([window] { return window->connectedWidget()->isVisible(); }, timeoutMs);
}
