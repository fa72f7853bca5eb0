#pragma once

#include "collab/senders/control/IZkControlSourceListener.h"

#include <QObject>

// Sends "control" commands to the receiver being controlled, unwrapped: the hub library knows which one.
// Main thread only.
class ControlSource : public QObject, public IZkControlSourceListener
{
    Q_OBJECT
public:
    using QObject::QObject;

    void startControl(std::string deviceId) override;
    void stopControl() override;
    void keyDown(OperateKey key) override;
    void keyUp(OperateKey key) override;
    void setVolume(int value) override;
    void setBrightness(int value) override;
    // The moderator request goes through the control manager; this one is composed but never sent.
    void requestControlPermission(std::string connId, std::string name, std::string deviceId) override;

    // The receiver's Home acts on key up alone.
    void onHomeBtnClicked();

private:
    void sendKey(const char* action, OperateKey key);
};
