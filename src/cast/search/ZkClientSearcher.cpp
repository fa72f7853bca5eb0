#include "cast/search/ZkClientSearcher.h"

#include "cast/search/ZkDeviceSearcherProcessor.h"

void ZkClientSearcher::init()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!processor_) {
        processor_ = std::make_shared<ZkDeviceSearcherProcessor>();
        processor_->init();
    }
}

void ZkClientSearcher::setPort(int port)
{
    std::lock_guard<std::mutex> guard(lock_);
    port_ = port;
}

void ZkClientSearcher::setName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(lock_);
    name_ = name;
}

int ZkClientSearcher::port() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return port_;
}

std::string ZkClientSearcher::name() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return name_;
}
