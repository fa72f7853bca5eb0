#pragma once

#include <string>

// The application's side of the moderator permission: the receiver's answer and later status changes.
class IZkControlListener
{
public:
    virtual void onResponse(std::string result, int mode) = 0;
    virtual void onModeratorGranted() = 0;
    virtual void onModeratorCleared() = 0;

protected:
    ~IZkControlListener() = default;
};
