#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/mirror/IMirroControlProcessorRequestListener.h"
#include "cast/mirror/IMirroControlProcessorResponseListener.h"

#include <memory>
#include <string>

class ZkMessage;

// Speaks the "mirro" module: the permission handshake for mirroring, in both directions.
class MirroControlProcessor : public ZkTMessageListener, public std::enable_shared_from_this<MirroControlProcessor>
{
public:
    static constexpr const char* kModule = "mirro";

    ~MirroControlProcessor() override;

    void init();
    // Drops both listeners; the processor stays registered with the bridge.
    void releasae();
    void setRequestListener(std::shared_ptr<IMirroControlProcessorRequestListener> listener);
    void setResponseListener(std::shared_ptr<IMirroControlProcessorResponseListener> listener);

    void requestMirro(const std::string& deviceId, const std::string& name);
    void cancelRequestModeratorPermission(std::string first, std::string name, std::string deviceId);
    // The answer to a receiver's invitation; reason and from are sent only when not empty.
    void inviteResponse(const std::string& deviceId, bool result, const std::string& deviceName,
        const std::string& from, const std::string& reason);
    // The unwrapped invitation answer that inviteResponse sends; the application prints it before sending.
    static std::unique_ptr<ZkMessage> inviteResponseMessage(const std::string& deviceId, bool result,
        const std::string& deviceName, const std::string& from, const std::string& reason);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    void onResponse(const rapidjson::Value& data);
    void onRequest(const rapidjson::Value& data);
    void onInviteRequest(const rapidjson::Value& data);
    void onCancelRequest(const rapidjson::Value& data);

    ZkSharedSlot<IMirroControlProcessorResponseListener> responseListener_;
    ZkSharedSlot<IMirroControlProcessorRequestListener> requestListener_;
};
