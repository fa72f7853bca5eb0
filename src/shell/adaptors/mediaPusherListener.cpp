/*
 * Forwards push-closed, device-list and device-busy callbacks unchanged as Qt signals; a created
 * pusher emits nothing.
 */
#include "shell/adaptors/mediaPusherListener.h"

mediaPusherListener::mediaPusherListener()
    : QObject(nullptr)
{
    // Registers std::string so the string-carrying signals can be queued across threads.
    qRegisterMetaType<std::string>("std::string");
}

void mediaPusherListener::onMediaPusherClosed()
{
    emit signOnMediaPuserClosed();
}

void mediaPusherListener::onMediaPusherCreated(std::shared_ptr<MediaPusher_PC>) { }

void mediaPusherListener::onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList)
{
    emit onGetMediaDevice(cameraList, microphoneList);
}

void mediaPusherListener::currentDevOccupied(std::string cameraName, std::string microphoneName)
{
    emit signCurrentDevOccupied(cameraName, microphoneName);
}
