#pragma once

#include <memory>
#include <mutex>
#include <string>

class ZkDeviceSearcherProcessor;

class ZkClientSearcher : public std::enable_shared_from_this<ZkClientSearcher> {
public:
    void init();
    void setPort(int port);
    void setName(const std::string& name);
    int port() const;
    std::string name() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<ZkDeviceSearcherProcessor> processor_;
    int port_ = 0;
    std::string name_;
};
