#pragma once

#include "cast/annotation/ZkAnnotationProcessorListener.h"
#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"

#include <memory>

// Decodes the receiving half of the "mirrorControl" module; sends nothing. Takes every "mirrorControl" text.
class ZkAnnotationProcessor_PC : public ZkTMessageListener,
                                 public std::enable_shared_from_this<ZkAnnotationProcessor_PC>
{
public:
    static constexpr const char* kModule = "mirrorControl";

    void init();
    void setAnnotationListener(std::shared_ptr<ZkAnnotationProcessorListener> listener);
    // Leaves the bridge and releases the listener; safe when the listener's release calls back here.
    void release();

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkSharedSlot<ZkAnnotationProcessorListener> listener_;
};
