/*
 * Declares the processor that claims each "ssid_gen" message and hands decoded addresses to one
 * SSIDProcessorListener.
 */
#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/ssid/SSIDProcessorListener.h"

#include <memory>

// Speaks the "ssid_gen" module: the hub library's answer to a code decode.
class SSIDProcessor : public ZkTMessageListener, public std::enable_shared_from_this<SSIDProcessor>
{
public:
    static constexpr const char* kModule = "ssid_gen";

    // Registers shared_from_this, so the object must already be owned by a shared_ptr.
    void init();
    // Empties the slot and calls the former listener's release.
    void release();
    void setSSIDProcessorListener(std::shared_ptr<SSIDProcessorListener> listener);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkSharedSlot<SSIDProcessorListener> listener_;
};
