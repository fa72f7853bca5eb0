#include "cast/imageplayer/ImageEditorProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void ImageEditorProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool ImageEditorProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
