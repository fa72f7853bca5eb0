#pragma once

#include <string>

// A receiver's reports on shared files, as the "file" processor decodes them.
class FileProcessorListener
{
public:
    virtual void onSendFile(std::string file, std::string ofile, std::string deviceId) = 0;
    virtual void onUpdatePlayState(std::string file, int state, std::string deviceId) = 0;
    virtual void onUpdatePosition(std::string file, std::string position, std::string deviceId) = 0;
    virtual void onUpdateDuration(std::string file, std::string duration, std::string deviceId) = 0;
    virtual void onPreviewFile(std::string id, std::string deviceId) = 0;

protected:
    ~FileProcessorListener() = default;
};
