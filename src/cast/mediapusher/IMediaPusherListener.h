#pragma once

#include <memory>
#include <string>

class MediaPusher_PC;

// The application's view of outgoing pushes. Called on a hub library thread while the pusher manager holds
// its listener mutex: hand the call on and return; never call back into the manager.
class IMediaPusherListener
{
public:
    virtual ~IMediaPusherListener() = default;
    // A push this computer requested and still holds was reported stopped.
    virtual void onMediaPusherClosed() = 0;
    virtual void onMediaPusherCreated(std::shared_ptr<MediaPusher_PC> pusher) = 0;
    virtual void onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList) = 0;
    virtual void currentDevOccupied(std::string cameraName, std::string microphoneName) = 0;
};
