#pragma once

// Connects the real main window to a simulated receiver as a user does: a click on the receiver's row in the
// connect page's "Available devices" list, and the session code typed when the receiver asks for one.
#include "platform/hub/record/RecordingHub.h"
#include "platform/hub/sim/SimHub.h"

#include <QString>
#include <string>

class CustomListItem;
class MainWindow;
struct SearchedDevice;

class ShellConnect
{
public:
    static constexpr int kWaitMs = 10000;

    // The receiver's row once discovery has listed it (same address and port), else null after the wait.
    static CustomListItem* rowOf(MainWindow* window, const SimHub& sim, int port);
    // Clicks the row; answers a session-code demand with `sessionCode`. True once the simulated receiver has
    // this program connected and the page has finished the attempt (its wait box gone).
    static bool clickReceiver(MainWindow* window, SimHub& sim, int port, const QString& sessionCode = QString());
    // On the recording hub: lists the receiver, clicks its row and gives back the hub's reports of the
    // connection (created as `deviceId`, connected, described). False when the row did not show or a report
    // was not delivered; the attempt's connector id goes to `connectorId`.
    static bool clickRecordedReceiver(MainWindow* window, RecordingHub& hub, const SearchedDevice& device,
        const std::string& deviceId, std::string* connectorId = nullptr);
};
