#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/dlna/DLNAProcessorListener.h"

#include <memory>

// Decodes the "DLNA" module (UPnP AVTransport action names); sends nothing. Takes every "DLNA" message except
// a "SetAVTransportURI" that lacks one of its two keys.
class DLNAProcessor : public ZkTMessageListener, public std::enable_shared_from_this<DLNAProcessor>
{
public:
    static constexpr const char* kModule = "DLNA";

    void init();
    void setDLNAProcessorListener(std::shared_ptr<DLNAProcessorListener> listener);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkSharedSlot<DLNAProcessorListener> listener_;
};
