#include "support/TestHub.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"

#include <mutex>

namespace {
std::once_flag serverOnce;
std::once_flag bridgeOnce;
} // namespace

std::shared_ptr<RecordingHub> TestHub::server()
{
    std::call_once(serverOnce, [] {
        // Marks the bridge as done, so a later bridgeOnly call does not initialise the core a
        // second time.
        std::call_once(bridgeOnce, [] {}); // the server initialises the bridge itself
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
        DiZazaDuviri::getInstance()->init();
    });
    return RecordingHub::current();
}

std::shared_ptr<RecordingHub> TestHub::bridgeOnly()
{
    std::call_once(bridgeOnce, [] {
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
        DiZazaDuviriCore::getInstance()->init();
    });
    return RecordingHub::current();
}

void TestHub::deliver(const std::string& text)
{
    auto hub = RecordingHub::current();
    hub->injectText(text);
    hub->waitDelivered(kWaitMs);
}

std::string TestHub::lastSent(size_t count)
{
    auto hub = RecordingHub::current();
    if (!hub->waitForTextCount(count, kWaitMs)) {
        // Empty when fewer than count texts have been sent within kWaitMs.
        return {};
    }
    return hub->texts().back();
}
