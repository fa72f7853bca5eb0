#include "support/SimTestHub.h"

#include "cast/core/DiZazaDuviri.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"

#include <mutex>

namespace {
constexpr int kOwnPort = 9000;
std::once_flag serverOnce;
} // namespace

std::shared_ptr<SimHub> SimTestHub::server(std::vector<SimReceiverProfile> receivers)
{
    std::call_once(serverOnce, [&] {
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "sim");
        DiZazaDuviri::getInstance()->init();
        // Nothing has been sent yet, so the receivers can be swapped without a word to the program.
        SimHub::current()->setReceivers(std::move(receivers));
        DiZazaDuviri::getInstance()->setPort(kOwnPort);
        DiZazaDuviri::getInstance()->setName(kOwnName);
    });
    return SimHub::current();
}

std::string SimTestHub::url(const SimHub& sim, int port)
{
    return "ws://" + sim.address() + ":" + std::to_string(port) + "/?name=" + kOwnName + "&type=3&platformType=Win";
}
