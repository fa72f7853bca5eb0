/*
 * Declares the callback by which the core bridge hands a listener one received sound message
 * together with its byte buffer and length.
 */
#pragma once

#include <rapidjson/document.h>
#include <string>
#include <vector>

// A received-sound listener of the core bridge.
class ZkTAudioMessageListener
{
public:
    virtual ~ZkTAudioMessageListener() = default;
    virtual bool onZkTAudioMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        std::vector<unsigned char> bytes, int length)
        = 0;
};
