#pragma once

#include "cast/mediasource/MediaSource_PC.h"
#include "cast/mediasource/ZkMediaSourceProcessorListener.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class MediaSourceProcessor_PC;

// The capture sources by type ("playout", "screen"), started and stopped when the hub library asks. The
// sources' own start and stop run on the hub library's message thread while the bridge holds its lock, so
// they must never wait for that thread; the table's lock is not held while they run.
class MediaSourceManager_PC : public ZkMediaSourceProcessorListener,
                              public std::enable_shared_from_this<MediaSourceManager_PC>
{
public:
    ~MediaSourceManager_PC();

    void init();
    // One source per type: an earlier one is stopped before it is replaced.
    void registerMediaSource(const std::string& type, std::shared_ptr<MediaSource_PC> source);

    void start(std::string type) override;
    void stop(std::string type) override;
    void release() override;

private:
    std::shared_ptr<MediaSource_PC> find(const std::string& type);

    std::map<std::string, std::shared_ptr<MediaSource_PC>> sources_;
    std::mutex sourcesLock_;
    std::shared_ptr<MediaSourceProcessor_PC> processor_;
};
