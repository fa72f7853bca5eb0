#include "cast/search/ZkDeviceBaseSearcher.h"

#include "cast/search/ZkDeviceSearcherProcessor.h"

void ZkDeviceBaseSearcher::init()
{
    SearchedDevice::registerMetaType();
    std::shared_ptr<ZkDeviceSearcherProcessor> processor;
    {
        std::lock_guard<std::mutex> guard(lock_);
        processor = processor_;
    }
    if (!processor) {
        // Registered outside our lock: results arrive holding the bridge's lock and then take ours.
        auto made = std::make_shared<ZkDeviceSearcherProcessor>();
        made->init();
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!processor_) {
                processor_ = made;
            }
            processor = processor_;
        }
        // Another init got there first: ours leaves the bridge again.
        if (processor != made) {
            made->release();
        }
    }
    processor->addDeviceSearchListener(shared_from_this());
}

void ZkDeviceBaseSearcher::release()
{
    // The processor's lock is taken before ours when results arrive, so it is never taken under ours here.
    std::shared_ptr<ZkDeviceSearcherProcessor> processor;
    {
        std::lock_guard<std::mutex> guard(lock_);
        processor = processor_;
    }
    if (!processor) {
        return;
    }
    processor->removeDeviceSearchListener(shared_from_this());
    if (processor->getProcessorSize() < 1) {
        std::lock_guard<std::mutex> guard(lock_);
        if (processor_ == processor) {
            processor_.reset();
        }
    }
}

void ZkDeviceBaseSearcher::setName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(lock_);
    name_ = name;
}

void ZkDeviceBaseSearcher::setPort(int port)
{
    std::lock_guard<std::mutex> guard(lock_);
    port_ = port;
}

std::string ZkDeviceBaseSearcher::name() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return name_;
}

int ZkDeviceBaseSearcher::port() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return port_;
}

void ZkDeviceBaseSearcher::addSearchListener(std::shared_ptr<IDeviceSearchedListener> listener)
{
    std::lock_guard<std::mutex> guard(lock_);
    listeners_.push_back(std::move(listener));
}

void ZkDeviceBaseSearcher::startSearch()
{
    std::shared_ptr<ZkDeviceSearcherProcessor> processor;
    {
        std::lock_guard<std::mutex> guard(lock_);
        processor = processor_;
    }
    if (processor) {
        processor->startSearch(getServiceType());
    }
}

void ZkDeviceBaseSearcher::onSearched(const SearchedDevice& device)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A receiver announced under this computer's own name is this computer.
    if (device.name == name_) {
        return;
    }
    for (const auto& listener : listeners_) {
        listener->onDeviceSearched(device);
    }
}
