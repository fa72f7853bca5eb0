#pragma once

#include <string>

// The application's view of a receiver's reports on shared files. Called on a hub library thread while the
// file manager holds its listener mutex.
class IFileListener
{
public:
    virtual ~IFileListener() = default;
    // `file` is an http URL on the connected receiver's host; anything else never arrives here.
    virtual void onSendFile(const std::string& file, const std::string& ofile, const std::string& deviceId) = 0;
    virtual void onUpdatePlayState(std::string file, int state, std::string deviceId) = 0;
    // Positions and durations are decimal millisecond texts, passed on unchecked.
    virtual void onUpdatePosition(std::string file, std::string position, std::string deviceId) = 0;
    virtual void onUpdateDuration(std::string file, std::string duration, std::string deviceId) = 0;
    virtual void onPreviewFile(const std::string& id, std::string deviceId) = 0;
};
