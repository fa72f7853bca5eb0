/*
 * Decodes "DLNA" texts into calls on the listener held in the shared slot; it registers with the
 * bridge in init and sends nothing back.
 */
#include "cast/dlna/DLNAProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"

void DLNAProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void DLNAProcessor::setDLNAProcessorListener(std::shared_ptr<DLNAProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

bool DLNAProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    if (!listener) {
        // When no listener has been set yet, every "DLNA" text is still claimed and dropped.
        return true;
    }
    if (action == "SetAVTransportURI") {
        if (!ZkData::has(data, "uri") || !ZkData::has(data, "contentFormat")) {
            // Only a missing key declines the text; keys of the wrong type are claimed but not
            // reported.
            return false;
        }
        std::string uri;
        std::string contentFormat;
        if (ZkData::get(data, "uri", uri) && ZkData::get(data, "contentFormat", contentFormat)) {
            listener->onSetAVTransportURI(uri, contentFormat);
        }
    } else if (action == "Play") {
        listener->onPlay();
    } else if (action == "Pause") {
        listener->onPause();
    } else if (action == "Stop") {
        listener->onStop();
    } else if (action == "Seek") {
        std::string target;
        if (ZkData::get(data, "target", target)) {
            listener->onSeek(target);
        }
    }
    // Unknown actions, and a Seek whose target is absent or cannot be read, are claimed as well.
    return true;
}
