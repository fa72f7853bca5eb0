#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/mirror/IMirroControlProcessorRequestListener.h"
#include "cast/mirror/IMirroControlProcessorResponseListener.h"
#include "cast/mirror/IMirroRequestListener.h"
#include "cast/mirror/IMirroResponseListener.h"

#include <memory>
#include <string>

class MirroControlProcessor;

// Mirror requests: this computer asking receivers, and receivers asking or inviting this computer.
class MirroControlManager : public IMirroControlProcessorRequestListener,
                            public IMirroControlProcessorResponseListener,
                            public std::enable_shared_from_this<MirroControlManager>
{
public:
    ~MirroControlManager() override;

    void init();
    void release();
    void addRequestListener(std::shared_ptr<IMirroRequestListener> listener);
    void addResponseListener(std::shared_ptr<IMirroResponseListener> listener);

    void requestMirro(const std::string& deviceId, const std::string& name);
    // The first text is not sent; the request is withdrawn from deviceId.
    void cancelRequestModeratorPermission(std::string first, std::string name, std::string deviceId);
    // Answers a receiver's invitation ("onInviteResponse"); reason and from are sent only when not empty.
    void inviteResponse(const std::string& deviceId, bool result, const std::string& deviceName,
        const std::string& from, const std::string& reason = {});

    void onRequest(const std::string& deviceName, const std::string& deviceId, const std::string& connId) override;
    void onInviteRequest(const std::string& name, const std::string& deviceId, const std::string& connId,
        const std::string& from) override;
    void onCancelRequest(const std::string& name, const std::string& deviceId) override;
    void onResponseMirro(bool ok) override;
    void onResponseShareItems(bool ok) override;

private:
    std::shared_ptr<MirroControlProcessor> processor_;
    ZkListenerList<IMirroRequestListener> requestListeners_;
    ZkListenerList<IMirroResponseListener> responseListeners_;
};
