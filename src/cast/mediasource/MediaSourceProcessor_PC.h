#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/mediasource/ZkMediaSourceProcessorListener.h"

#include <memory>

// Decodes the hub library's "mediasource" start and stop messages. It sends nothing: the sources build the
// descriptors of their own buffers.
class MediaSourceProcessor_PC : public ZkTMessageListener, public std::enable_shared_from_this<MediaSourceProcessor_PC>
{
public:
    static constexpr const char* kModule = "mediasource";

    ~MediaSourceProcessor_PC() override;

    void init();
    void setMediaSourceProcessorListener(std::shared_ptr<ZkMediaSourceProcessorListener> listener);
    // Releases the listener too.
    void release();

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkSharedSlot<ZkMediaSourceProcessorListener> listener_;
};
