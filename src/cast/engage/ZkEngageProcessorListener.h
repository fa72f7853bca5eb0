#pragma once

#include <string>

// A shared room's id, as the "remoteshare" processor decodes it.
class ZkEngageProcessorListener
{
public:
    virtual void onShareRoom(const std::string& roomId) = 0;

protected:
    ~ZkEngageProcessorListener() = default;
};
