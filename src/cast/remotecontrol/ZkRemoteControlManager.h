#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/remotecontrol/IZkOnRemoteControlProcessorListener.h"
#include "cast/remotecontrol/IZkRemoteControlListener.h"

#include <memory>
#include <mutex>
#include <string>

class ZkRemoteControlProcessor;

// Lets a receiver drive this computer's mouse, and configures that service. Touches reach the single
// application listener only while reception is started (between startReceiveRemoteData and
// stopReceiveRemoteData); a press still held when reception stops is ended with one release at its last
// position, so no button stays down. A cancelled touch goes no further than this manager.
class ZkRemoteControlManager : public IZkOnRemoteControlProcessorListener,
                               public std::enable_shared_from_this<ZkRemoteControlManager>
{
public:
    void init();
    void addRemoteControlListener(std::shared_ptr<IZkRemoteControlListener> listener);

    void sendConfigMessage(int viewWidth, int viewHeight, int windowWidth, int windowHeight);
    void startReceiveRemoteData();
    void stopReceiveRemoteData();
    void sendControlPermissionsMode();
    void requestScreenshot(std::string deviceId);
    void release() override;

    void onTouchDown(OnRemoteTouchEvent event) override;
    void onTouchUp(OnRemoteTouchEvent event) override;
    void onTouchMove(OnRemoteTouchEvent event) override;
    void onTouchCancel(OnRemoteTouchEvent event) override;

private:
    // Under touchLock_.
    void releaseHeldPress(IZkRemoteControlListener& listener);

    std::shared_ptr<ZkRemoteControlProcessor> processor_;
    ZkSharedSlot<IZkRemoteControlListener> listener_;
    // Serialises touches with the switching of reception; held while the listener runs, so the listener must
    // not wait for the thread that switches reception.
    std::mutex touchLock_;
    bool receiving_ = false;
    bool pressed_ = false;
    OnRemoteTouchEvent lastPressed_;
};
