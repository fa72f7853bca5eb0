#pragma once

#include <string>

// The application's side of room share: the id of the room a receiver shares.
class IZkEngageListener
{
public:
    virtual void onGetRoomId(std::string roomId) = 0;

protected:
    ~IZkEngageListener() = default;
};
