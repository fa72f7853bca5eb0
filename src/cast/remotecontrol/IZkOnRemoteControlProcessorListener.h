/*
 * Callbacks from the touch_host processor, one per touch phase plus release; the protected
 * destructor stops owners deleting through this interface.
 */
#pragma once

#include "cast/remotecontrol/OnRemoteTouchEvent.h"

// Touches as the "touch_host" processor decodes them.
class IZkOnRemoteControlProcessorListener
{
public:
    virtual void onTouchDown(OnRemoteTouchEvent event) = 0;
    virtual void onTouchUp(OnRemoteTouchEvent event) = 0;
    virtual void onTouchMove(OnRemoteTouchEvent event) = 0;
    virtual void onTouchCancel(OnRemoteTouchEvent event) = 0;
    virtual void release() = 0;

protected:
    ~IZkOnRemoteControlProcessorListener() = default;
};
