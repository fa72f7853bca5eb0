#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/search/IDeviceProcessorSearcherListener.h"

#include <memory>
#include <string>

// Speaks the "mdns" module for its searchers: asks the hub library to browse a service type and routes each
// result to the searchers that want that type.
class ZkDeviceSearcherProcessor : public ZkTMessageListener,
                                  public std::enable_shared_from_this<ZkDeviceSearcherProcessor>
{
public:
    static constexpr const char* kModule = "mdns";

    void init();
    // Leaves the bridge and forgets its searchers; must run while the processor is still owned.
    void release();

    void addDeviceSearchListener(std::shared_ptr<IDeviceProcessorSearcherListener> listener);
    void removeDeviceSearchListener(std::shared_ptr<IDeviceProcessorSearcherListener> listener);
    size_t getProcessorSize() const;

    void startSearch(const std::string& serviceType);

    // Takes a result that has all its required keys; anything else goes on to the next processor.
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkListenerList<IDeviceProcessorSearcherListener> listeners_;
};
