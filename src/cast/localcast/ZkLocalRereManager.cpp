/*
 * Sends view requests through its processor and turns the numeric answer into a yes or no for the
 * registered listeners.
 */
#include "cast/localcast/ZkLocalRereManager.h"

#include "cast/localcast/ZkLocalRereProcessor.h"

void ZkLocalRereManager::init()
{
    processor_ = std::make_shared<ZkLocalRereProcessor>();
    processor_->init();
    processor_->setLocalRereProcessorListener(shared_from_this());
}

void ZkLocalRereManager::addLocalRereListener(std::shared_ptr<IZkLocalRereListener> listener)
{
    listeners_.add(std::move(listener));
}

void ZkLocalRereManager::requestLocalRere(std::string deviceId)
{
    // Before init there is no processor, so the request is dropped.
    if (processor_) {
        processor_->requestRere(deviceId);
    }
}

void ZkLocalRereManager::onResponse(int result)
{
    constexpr int kFirstAllowed = 1;
    // Example: 0 or -3 calls onCannotView; 1 or 7 calls onCanView.
    if (result < kFirstAllowed) {
        listeners_.forEach([](IZkLocalRereListener& listener) { listener.onCannotView(); });
    } else {
        listeners_.forEach([](IZkLocalRereListener& listener) { listener.onCanView(); });
    }
}
