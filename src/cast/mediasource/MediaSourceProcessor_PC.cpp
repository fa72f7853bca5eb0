#include "cast/mediasource/MediaSourceProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"

MediaSourceProcessor_PC::~MediaSourceProcessor_PC()
{
    release();
}

void MediaSourceProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void MediaSourceProcessor_PC::setMediaSourceProcessorListener(std::shared_ptr<ZkMediaSourceProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void MediaSourceProcessor_PC::release()
{
    // Dropped before it is told, so its release cannot reach back here.
    auto listener = listener_.exchange(nullptr);
    if (listener) {
        listener->release();
    }
}

bool MediaSourceProcessor_PC::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    if (!listener) {
        return true;
    }
    std::string type;
    if (action == "start") {
        if (ZkData::get(data, "type", type)) {
            listener->start(type);
        }
    } else if (action == "stop") {
        if (ZkData::get(data, "type", type)) {
            listener->stop(type);
        }
    } else if (action == "createsource") {
        // No source is ever created here; one that names its type is left to whoever comes later.
        return !ZkData::has(data, "type");
    }
    return true;
}
