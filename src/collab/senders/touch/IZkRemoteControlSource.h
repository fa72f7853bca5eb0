#pragma once

#include "collab/senders/touch/RemoteMouseEvent.h"

// Drives a receiver's screen with touches. Owners hold the concrete type's shared pointer, so the
// destructor is protected rather than virtual.
class IZkRemoteControlSource
{
public:
    virtual void onTouchDown(RemoteMouseEvent event) = 0;
    virtual void onTouchUp(RemoteMouseEvent event) = 0;
    virtual void onTouchMove(RemoteMouseEvent event) = 0;
    virtual void onTouchCancel(RemoteMouseEvent event) = 0;
    virtual void requestScreenshot() = 0;
    virtual void startRemoteControl() = 0;
    virtual void stopRemoteControl() = 0;
    virtual void release() = 0;

protected:
    ~IZkRemoteControlSource() = default;
};
