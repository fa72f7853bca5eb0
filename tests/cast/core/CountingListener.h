/*
 * Shared by the bridge tests, which read its public vectors after dispatch to see which items
 * reached it, how a text envelope was parsed and what sizes media carried.
 */
#pragma once

#include "cast/core/ZkTAudioMessageListener.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/core/ZkTVideoMessageListener.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// Records what the bridge offers it; takes an item when told to.
class CountingListener : public ZkTMessageListener, public ZkTVideoMessageListener, public ZkTAudioMessageListener
{
public:
    // take sets the value every handler returns; false lets the bridge offer the item to later
    // listeners.
    explicit CountingListener(bool take = true)
        : take_(take)
    {
    }

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Stores "address/action", the raw text and whether data parsed as an object, so one test
        // can check all three.
        texts.push_back(address + "/" + action);
        raws.push_back(raw);
        dataWasObject.push_back(data.IsObject());
        return take_;
    }

    bool onZkTVideoMessage(
        const std::string&, const std::string&, const rapidjson::Value&, char* y, char*, char*) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Reads the first luma byte, so any Y pointer the bridge hands over must have at least one
        // byte.
        videoFirstBytes.push_back(y[0]);
        return take_;
    }

    bool onZkTAudioMessage(const std::string&, const std::string&, const rapidjson::Value&,
        std::vector<unsigned char> bytes, int length) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The copied vector's size and the length argument are kept apart so a test can confirm
        // they agree.
        audioSizes.push_back(int(bytes.size()));
        audioLengths.push_back(length);
        return take_;
    }

    // Locked read for tests that count while channel threads may still be delivering.
    size_t textCount()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return texts.size();
    }

    std::mutex lock_;
    bool take_ = true;
    std::vector<std::string> texts;
    std::vector<std::string> raws;
    std::vector<bool> dataWasObject;
    std::vector<char> videoFirstBytes;
    std::vector<int> audioSizes;
    std::vector<int> audioLengths;
};
