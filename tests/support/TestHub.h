#pragma once

#include "platform/hub/record/RecordingHub.h"

#include <memory>
#include <string>

// The process's casting layer, initialised once on the recording backend.
class TestHub
{
public:
    static constexpr int kWaitMs = 5000;

    // DiZazaDuviri::init() on the recording backend (first call only); returns that backend.
    static std::shared_ptr<RecordingHub> server();
    // Only the bridge (no managers), for tests of the bridge alone.
    static std::shared_ptr<RecordingHub> bridgeOnly();

    // Sends a text in from the hub and waits until it has been dispatched.
    static void deliver(const std::string& text);
    // The last text sent out, after waiting for at least `count` texts in all.
    static std::string lastSent(size_t count);
};
