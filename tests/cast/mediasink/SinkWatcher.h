#pragma once

#include "cast/core/DiZazaDuviri.h"
#include "cast/mediasink/IMediaSinkListener.h"
#include "cast/mediasink/MediaSinkManager_PC.h"
#include "cast/mediasink/MediaSink_PC.h"
#include "support/CallLog.h"
#include "support/TestHub.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The application side of the server's media sink manager: logs every add and removal and keeps the sinks it
// was given by id. One per process, added once; the receiver "tv1" is registered before it is used.
class SinkWatcher : public IMediaSinkListener
{
public:
    static constexpr const char* kSender = "tv1";

    static std::shared_ptr<SinkWatcher> instance()
    {
        static std::shared_ptr<SinkWatcher> watcher;
        static std::once_flag once;
        std::call_once(once, [] {
            TestHub::server();
            watcher = std::make_shared<SinkWatcher>();
            DiZazaDuviri::getInstance()->getMediaSinkManager()->addMediaSinkListener(watcher);
            TestHub::deliver(R"({"address":"device","action":"add","data":{"deviceId":"tv1","type":2,"name":"Hall"}})");
        });
        return watcher;
    }

    // sinkId|vtype|extraData|sender id|sender type|sender name
    static std::string describe(const MediaSink_PC& sink)
    {
        const auto info = sink.getInfo();
        return info.getId() + "|" + info.getType() + "|" + info.extraData + "|" + info.device.deviceId + "|"
            + std::to_string(info.device.type) + "|" + info.device.name;
    }

    void onMediaSinkAdd(std::shared_ptr<MediaSink_PC> sink) override
    {
        log.add("added " + describe(*sink));
        std::lock_guard<std::mutex> guard(lock_);
        sinks_[sink->getInfo().getId()] = sink;
    }

    void onMediaSinkRemoved(std::shared_ptr<MediaSink_PC> sink) override { log.add("removed " + describe(*sink)); }

    // The sink most recently added under that id, even when it has gone since.
    std::shared_ptr<MediaSink_PC> sink(const std::string& sinkId)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = sinks_.find(sinkId);
        return found == sinks_.end() ? nullptr : found->second;
    }

    CallLog log;

private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<MediaSink_PC>> sinks_;
};
