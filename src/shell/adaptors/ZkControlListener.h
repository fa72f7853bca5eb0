#pragma once

#include "cast/control/IZkControlListener.h"

#include <QObject>
#include <string>

// The receiver's moderator answers and status changes, as queued signals.
class ZkControlListener : public QObject, public IZkControlListener
{
    Q_OBJECT
public:
    // The only answer that grants control; compared exactly, letter case included.
    static constexpr const char* kGranted = "OK";

    ZkControlListener();

    void onResponse(std::string result, int mode) override;
    void onModeratorGranted() override;
    void onModeratorCleared() override;

signals:
    void signOnMirrorControlResponse(bool isPermit);
    void signOnChangeModerator(bool status);
};
