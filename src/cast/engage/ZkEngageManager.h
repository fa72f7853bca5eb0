/*
 * Declares the room-share manager, which owns its processor and is also that processor's listener,
 * so it must be created through a shared_ptr before init.
 */
#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/engage/IZkEngageListener.h"
#include "cast/engage/ZkEngageProcessorListener.h"

#include <memory>
#include <string>

class ZkEngageProcessor;

// Room share: passes a receiver's shared-room id on to the application.
class ZkEngageManager : public ZkEngageProcessorListener, public std::enable_shared_from_this<ZkEngageManager>
{
public:
    void init();
    void addEngageListener(std::shared_ptr<IZkEngageListener> listener);

    void onShareRoom(const std::string& roomId) override;

private:
    // Created by init, and null until then.
    std::shared_ptr<ZkEngageProcessor> processor_;
    ZkListenerList<IZkEngageListener> listeners_;
};
