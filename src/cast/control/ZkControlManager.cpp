/*
 * Forwards moderator permission requests to its processor and relays the receiver's answers and
 * status changes to the application's listeners. Requests do nothing until init has created the
 * processor.
 */
#include "cast/control/ZkControlManager.h"

#include "cast/control/ZkControlProcessor.h"

void ZkControlManager::init()
{
    // The listener is in place before the first message can arrive.
    processor_ = std::make_shared<ZkControlProcessor>();
    processor_->setControlListener(shared_from_this());
    processor_->init();
}

void ZkControlManager::addControlListener(std::shared_ptr<IZkControlListener> listener)
{
    listeners_.add(std::move(listener));
}

void ZkControlManager::requestPermission(std::string connId, std::string name, std::string deviceId)
{
    if (processor_) {
        processor_->requestPermission(connId, name, deviceId);
    }
}

void ZkControlManager::cancelRequestModeratorPermission(std::string connId, std::string name, std::string deviceId)
{
    if (processor_) {
        processor_->cancelRequestModeratorPermission(connId, name, deviceId);
    }
}

void ZkControlManager::onResponse(std::string result, int mode)
{
    // Each listener receives the result and mode unchanged.
    listeners_.forEach([&](IZkControlListener& listener) { listener.onResponse(result, mode); });
}

void ZkControlManager::release()
{
    // Without a prior init there is no processor, so there is nothing to release.
    if (processor_) {
        processor_->release();
        processor_->removeControlListener();
    }
}

void ZkControlManager::onStatusChanged(int status)
{
    // Status 1 reports cleared, 2 and 3 both report granted, and any other value notifies nobody.
    if (status == kStatusCleared) {
        listeners_.forEach([](IZkControlListener& listener) { listener.onModeratorCleared(); });
    } else if (status == kStatusGranted || status == kStatusGrantedToo) {
        listeners_.forEach([](IZkControlListener& listener) { listener.onModeratorGranted(); });
    }
}
