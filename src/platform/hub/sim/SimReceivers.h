#pragma once

#include "platform/hub/sim/SimReceiver.h"

#include <map>
#include <memory>
#include <string>

// The simulated receivers by port, with the look-ups the hub's requests need. Not locked: SimHub calls it
// under its own lock.
class SimReceivers
{
public:
    static constexpr int kFirstPort = 9000;

    using Map = std::map<int, std::unique_ptr<SimReceiver>>;

    // Fills in the profile's defaults (port, name, device id, serial number) and returns the port; 0 for an
    // unknown kind, a port out of range or one a present receiver holds.
    int add(SimReceiverProfile profile);
    void clear() { receivers_.clear(); }

    Map& all() { return receivers_; }
    const Map& all() const { return receivers_; }

    SimReceiver* byPort(int port);
    const SimReceiver* byPort(int port) const;
    SimReceiver* byDeviceId(const std::string& deviceId);
    // The receiver this connector of the program is connected to; never one for an empty id.
    SimReceiver* byConnector(const std::string& connectorId);
    // The present receiver that answers "ssid_gen"/"decode" for this code.
    SimReceiver* byDecodeCode(const std::string& code);
    SimReceiver* byJoinCode(const std::string& code);

private:
    Map receivers_;
};
