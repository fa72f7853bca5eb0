#pragma once

#include "cast/remotecontrol/OnRemoteTouchEvent.h"

// The application's mouse on this computer, driven by a receiver's touches. Called on a hub library thread,
// or on the thread that stops touch reception for the release that ends a held press.
class IZkRemoteControlListener
{
public:
    virtual ~IZkRemoteControlListener() = default;
    virtual void onPress(OnRemoteTouchEvent event) = 0;
    virtual void onRelease(OnRemoteTouchEvent event) = 0;
    virtual void onMove(OnRemoteTouchEvent event) = 0;
    // Never called by the casting layer.
    virtual void onClick(OnRemoteTouchEvent event) = 0;
};
