#include "cast/file/FileProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void FileProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool FileProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
