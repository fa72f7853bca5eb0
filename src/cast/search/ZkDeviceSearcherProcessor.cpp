/*
 * Registers with the core bridge for the "mdns" module, sends a "search" message carrying a
 * service type, and parses each "onSearched" result into a SearchedDevice. The device goes to
 * every registered searcher whose getServiceType equals the result's protol. ZkDeviceBaseSearcher
 * adds and removes the searchers and drops its processor once getProcessorSize falls below one.
 * init and release use shared_from_this, so the processor must already be owned by a shared_ptr.
 */
#include "cast/search/ZkDeviceSearcherProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

namespace {
// Checked for presence before any field is read; "sn" is absent here and is read as optional.
constexpr const char* kRequiredKeys[] = { "name", "protol", "ip", "port", "action" };
} // namespace

void ZkDeviceSearcherProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void ZkDeviceSearcherProcessor::release()
{
    DiZazaDuviriCore::getInstance()->unRegisterMessageListener(shared_from_this());
    listeners_.clear();
}

void ZkDeviceSearcherProcessor::addDeviceSearchListener(std::shared_ptr<IDeviceProcessorSearcherListener> listener)
{
    listeners_.add(std::move(listener));
}

void ZkDeviceSearcherProcessor::removeDeviceSearchListener(std::shared_ptr<IDeviceProcessorSearcherListener> listener)
{
    listeners_.remove(listener);
}

// Counts searchers, not processors.
size_t ZkDeviceSearcherProcessor::getProcessorSize() const
{
    return listeners_.size();
}

void ZkDeviceSearcherProcessor::startSearch(const std::string& serviceType)
{
    // The service type travels under the key "protol".
    ZkMessage message(kModule, "search");
    message.addData("protol", serviceType);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

bool ZkDeviceSearcherProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule) || action != "onSearched") {
        return false;
    }
    for (const char* key : kRequiredKeys) {
        if (!ZkData::has(data, key)) {
            // A missing key leaves the message unclaimed.
            return false;
        }
    }
    std::string name;
    std::string protol;
    std::string ip;
    int port = 0;
    std::string deviceAction;
    std::string sn;
    if (!ZkData::get(data, "name", name) || !ZkData::get(data, "protol", protol) || !ZkData::get(data, "ip", ip)
        || !ZkData::get(data, "port", port) || !ZkData::get(data, "action", deviceAction)
        || !ZkData::opt(data, "sn", sn)) {
        // All keys present but one has the wrong type: the message is claimed and dropped.
        return true;
    }
    const SearchedDevice device(name, protol, ip, port, deviceAction, sn);
    listeners_.forEach([&](IDeviceProcessorSearcherListener& listener) {
        // Exact string match: a result with protol "_zkclient._tcp" reaches only ZkClientSearcher,
        // never ZkGroupSearcher's "zk_group.tcp".
        if (listener.getServiceType() == protol) {
            listener.onSearched(device);
        }
    });
    return true;
}
