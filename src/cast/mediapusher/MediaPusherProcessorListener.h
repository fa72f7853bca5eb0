#pragma once

#include <string>

// The hub library's answers on the "mediapusher" module, as the processor decodes them.
class MediaPusherProcessorListener
{
public:
    virtual void onMediaPusherCreated(const std::string& pusherId, const std::string& localId) = 0;
    virtual void onMediaPusherStopped(const std::string& pusherId, const std::string& localId) = 0;
    virtual void onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList) = 0;
    virtual void currentDevOccupied(std::string first, std::string second) = 0;

protected:
    ~MediaPusherProcessorListener() = default;
};
