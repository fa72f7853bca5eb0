#include "cast/search/ZkGroupSearcher.h"

#include "cast/search/ZkDeviceSearcherProcessor.h"

void ZkGroupSearcher::init()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!processor_) {
        processor_ = std::make_shared<ZkDeviceSearcherProcessor>();
        processor_->init();
    }
}

void ZkGroupSearcher::setPort(int port)
{
    std::lock_guard<std::mutex> guard(lock_);
    port_ = port;
}

void ZkGroupSearcher::setName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(lock_);
    name_ = name;
}

int ZkGroupSearcher::port() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return port_;
}

std::string ZkGroupSearcher::name() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return name_;
}
