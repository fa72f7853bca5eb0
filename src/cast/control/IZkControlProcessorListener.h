#pragma once

#include <string>

// What the "control_permissions" processor decodes, reported to its manager.
class IZkControlProcessorListener
{
public:
    virtual void onResponse(std::string result, int mode) = 0;
    virtual void release() = 0;
    virtual void onStatusChanged(int status) = 0;

protected:
    ~IZkControlProcessorListener() = default;
};
