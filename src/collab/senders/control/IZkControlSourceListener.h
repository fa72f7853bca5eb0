#pragma once

#include "collab/senders/control/OperateKey.h"

#include <string>

// Commands for the receiver under control. Owners hold the concrete type's shared pointer, so the destructor
// is protected rather than virtual.
class IZkControlSourceListener
{
public:
    virtual void startControl(std::string deviceId) = 0;
    virtual void stopControl() = 0;
    virtual void keyDown(OperateKey key) = 0;
    virtual void keyUp(OperateKey key) = 0;
    virtual void setVolume(int value) = 0;
    virtual void setBrightness(int value) = 0;
    virtual void requestControlPermission(std::string connId, std::string name, std::string deviceId) = 0;

protected:
    ~IZkControlSourceListener() = default;
};
