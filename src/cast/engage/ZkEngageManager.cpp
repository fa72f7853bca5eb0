/*
 * Creates and registers the room-share processor, becomes its listener, and forwards every shared
 * room id to all registered engage listeners.
 */
#include "cast/engage/ZkEngageManager.h"

#include "cast/engage/ZkEngageProcessor.h"

void ZkEngageManager::init()
{
    processor_ = std::make_shared<ZkEngageProcessor>();
    processor_->init();
    processor_->setZkEngageListener(shared_from_this());
}

void ZkEngageManager::addEngageListener(std::shared_ptr<IZkEngageListener> listener)
{
    listeners_.add(std::move(listener));
}

void ZkEngageManager::onShareRoom(const std::string& roomId)
{
    listeners_.forEach([&](IZkEngageListener& listener) { listener.onGetRoomId(roomId); });
}
