#pragma once

#include "platform/hub/sim/SimOutbox.h"
#include "platform/hub/sim/SimPushes.h"
#include "platform/hub/sim/SimReceivers.h"
#include "platform/hub/sim/SimStreams.h"

#include <rapidjson/document.h>

// The program's connections to receivers ("zktclient"), with the session code some receivers ask for first.
// One connection per receiver and per connector. Not locked: SimHub calls it under its own lock.
class SimConnections
{
public:
    SimConnections(SimOutbox& outbox, SimReceivers& receivers, SimStreams& streams, SimPushes& pushes);

    void connect(const rapidjson::Value& data);
    void disconnect(const rapidjson::Value& data);
    void checkSessionCode(const rapidjson::Value& data);
    // Ends the receiver's stream, then its pushes, then the link itself.
    void drop(SimReceiver& receiver);

private:
    SimOutbox& outbox_;
    SimReceivers& receivers_;
    SimStreams& streams_;
    SimPushes& pushes_;
};
