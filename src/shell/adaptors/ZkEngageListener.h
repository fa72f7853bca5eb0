#pragma once

#include "cast/engage/IZkEngageListener.h"

#include <QObject>
#include <string>

// The id of a room a receiver shares, as a queued signal.
class ZkEngageListener : public QObject, public IZkEngageListener
{
    Q_OBJECT
public:
    ZkEngageListener();

    void onGetRoomId(std::string roomId) override;

signals:
    void signOnGetRoomId(std::string roomId);
};
