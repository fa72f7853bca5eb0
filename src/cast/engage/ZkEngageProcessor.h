#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/engage/ZkEngageProcessorListener.h"

#include <memory>

// Speaks the "remoteshare" module, which only ever arrives: a receiver names a shared room.
class ZkEngageProcessor : public ZkTMessageListener, public std::enable_shared_from_this<ZkEngageProcessor>
{
public:
    static constexpr const char* kModule = "remoteshare";

    void init();
    // Leaves the bridge and drops the listener; must run while the processor is still owned.
    void release();
    void setZkEngageListener(std::shared_ptr<ZkEngageProcessorListener> listener);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkSharedSlot<ZkEngageProcessorListener> listener_;
};
