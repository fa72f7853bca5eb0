#pragma once

#include <string>

class MainWindow;
class SimHub;

// Connects the real main window to a simulated receiver the way the connect page does: the connect call
// with the receiver's URL, then the window told of the connection with the receiver's id and name.
class ReceiverLink
{
public:
    static constexpr int kWaitMs = 10000;

    // False when the receiver did not report the connection in time.
    static bool connect(MainWindow* window, SimHub& sim, int port, int timeoutMs = kWaitMs);
};
