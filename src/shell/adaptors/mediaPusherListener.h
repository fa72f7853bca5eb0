/*
 * Declares the adaptor that turns push callbacks into Qt signals, one signal for each callback
 * except onMediaPusherCreated.
 */
#pragma once

#include "cast/mediapusher/IMediaPusherListener.h"

#include <QObject>
#include <string>

// Outgoing push events as queued signals.
class mediaPusherListener : public QObject, public IMediaPusherListener
{
    Q_OBJECT
public:
    mediaPusherListener();

    void onMediaPusherClosed() override;
    void onMediaPusherCreated(std::shared_ptr<MediaPusher_PC> pusher) override;
    void onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList) override;
    void currentDevOccupied(std::string cameraName, std::string microphoneName) override;

signals:
    // Emitted, with no arguments, when the pusher reports it closed.
    void signOnMediaPuserClosed();
    // Carries onCheckMediaDeviceResult's camera and microphone lists as the same strings, not
    // parsed.
    void onGetMediaDevice(std::string cameraList, std::string microphoneList);
    void signCurrentDevOccupied(std::string cameraName, std::string microphoneName);
};
