#pragma once

#include "cast/core/ZkFileInfo.h"
#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/file/FileProcessorListener.h"

#include <list>
#include <memory>
#include <string>

// Speaks the "file" module: offers files to a receiver, passes the local player's state, and decodes the
// receiver's reports. Answers false for every message, so each "file" text also goes on past it.
class FileProcessor : public ZkTMessageListener, public std::enable_shared_from_this<FileProcessor>
{
public:
    static constexpr const char* kModule = "file";

    void init();
    void setFileProcessorListener(std::shared_ptr<FileProcessorListener> listener);
    void release();

    void startServer();
    void setFileList(std::list<ZkFileInfo> list, std::string to);
    void sendFile(const std::string& file, const std::string& to);
    void setPreviewFile(std::string to, std::string id);
    void updatePlayState(int state, std::string file, std::string to, bool isPlayer);
    void updatePosition(std::string file, std::string position, std::string to, bool isPlayer);
    void updateRemoteFileHost(std::string host);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    void onUpdatePosition(FileProcessorListener& listener, const rapidjson::Value& data);

    ZkSharedSlot<FileProcessorListener> listener_;
};
