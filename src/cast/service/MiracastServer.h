#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class MiracastProcessor_PC;

class MiracastServer
{
public:
    ~MiracastServer();
    void init();
    void setName(const std::string& name);
    void stop();
    void release();

private:
    // Nothing starts the receiver yet, so nothing sets this; stop() sends only while it is set.
    std::atomic<bool> running_ { false };
    std::string name_;
    std::shared_ptr<MiracastProcessor_PC> processor_;
    std::mutex stopLock_;
};
