/*
 * Declares the processor that sends view requests for a receiver's screen and decodes the
 * receiver's answers.
 */
#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/localcast/IZkLocalRereProcessorListener.h"

#include <memory>
#include <string>

// Speaks the "localcast" module: asking a receiver whether its screen may be viewed here.
class ZkLocalRereProcessor : public ZkTMessageListener, public std::enable_shared_from_this<ZkLocalRereProcessor>
{
public:
    static constexpr const char* kModule = "localcast";

    void init();
    void setLocalRereProcessorListener(std::shared_ptr<IZkLocalRereProcessorListener> listener);

    // Wraps the request for the named device before sending it.
    void requestRere(const std::string& deviceId);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    // Holds the listener that receives onResponse; answers arriving before it is set are dropped.
    ZkSharedSlot<IZkLocalRereProcessorListener> listener_;
};
