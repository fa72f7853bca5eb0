#pragma once

#include <string>

// The hub library starting and stopping a registered capture source, named by its type.
class ZkMediaSourceProcessorListener
{
public:
    virtual void start(std::string type) = 0;
    virtual void stop(std::string type) = 0;
    virtual void release() = 0;

protected:
    ~ZkMediaSourceProcessorListener() = default;
};
