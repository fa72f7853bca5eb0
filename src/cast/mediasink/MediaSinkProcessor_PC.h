/*
 * Declares the processor that connects the core's text, audio and video channels for the
 * "mediasink" module to the manager's three listener interfaces. init registers it on each
 * channel, the three set calls choose the targets, and the two request methods send an action for
 * one sink. Each incoming handler returns false only when the address is outside kModule. Every
 * message for this module is claimed, even when it is dropped.
 */
#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTAudioMessageListener.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/core/ZkTVideoMessageListener.h"
#include "cast/mediasink/IMediaSinkAudioListener.h"
#include "cast/mediasink/IMediaSinkProcessorListener.h"
#include "cast/mediasink/IMediaSinkVideoListener.h"

#include <memory>

// Speaks the "mediasink" module on all three channels of the bridge: streams announced and ended on the
// text channel, their frames on the video and sound channels. Takes every "mediasink" envelope.
class MediaSinkProcessor_PC : public ZkTAudioMessageListener,
                              public ZkTVideoMessageListener,
                              public ZkTMessageListener,
                              public std::enable_shared_from_this<MediaSinkProcessor_PC>
{
public:
    // Checked against every incoming address on all three channels.
    static constexpr const char* kModule = "mediasink";

    void init();
    void setMediaSinkListener(std::shared_ptr<IMediaSinkProcessorListener> listener);
    void setMediaSinkAudioListener(std::shared_ptr<IMediaSinkAudioListener> listener);
    void setMediaSinkVideoListener(std::shared_ptr<IMediaSinkVideoListener> listener);

    void requestKeyFrame(const std::string& sinkId);
    void closeSink(const std::string& sinkId);

    // bytes arrives by value so it can be moved into the frame; length is kept beside it
    // unchanged.
    bool onZkTAudioMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        std::vector<unsigned char> bytes, int length) override;
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;
    // y, u and v are passed through as pointers without copying the planes.
    bool onZkTVideoMessage(const std::string& address, const std::string& action, const rapidjson::Value& data, char* y,
        char* u, char* v) override;

private:
    // Builds a message with the action and a single sinkId field.
    void sendForSink(const char* action, const std::string& sinkId);
    void onCreate(const rapidjson::Value& data);
    void onRemove(const rapidjson::Value& data);

    // Each slot is read in its channel's own callback and may be empty, in which case that
    // channel's messages are dropped.
    ZkSharedSlot<IMediaSinkProcessorListener> sinkListener_;
    ZkSharedSlot<IMediaSinkVideoListener> videoListener_;
    ZkSharedSlot<IMediaSinkAudioListener> audioListener_;
};
