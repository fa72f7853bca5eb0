#pragma once

#include "cast/control/IZkControlListener.h"
#include "cast/control/IZkControlProcessorListener.h"
#include "cast/core/ZkListenerList.h"

#include <memory>
#include <string>

class ZkControlProcessor;

// The moderator permission that lets this computer drive a receiver's screen.
class ZkControlManager : public IZkControlProcessorListener, public std::enable_shared_from_this<ZkControlManager>
{
public:
    // Receiver's moderator status values.
    static constexpr int kStatusCleared = 1;
    static constexpr int kStatusGranted = 2;
    static constexpr int kStatusGrantedToo = 3;

    void init();
    void addControlListener(std::shared_ptr<IZkControlListener> listener);

    void requestPermission(std::string connId, std::string name, std::string deviceId);
    void cancelRequestModeratorPermission(std::string connId, std::string name, std::string deviceId);

    void onResponse(std::string result, int mode) override;
    // Takes the processor off the bridge; never call it from inside a callback.
    void release() override;
    void onStatusChanged(int status) override;

private:
    std::shared_ptr<ZkControlProcessor> processor_;
    ZkListenerList<IZkControlListener> listeners_;
};
