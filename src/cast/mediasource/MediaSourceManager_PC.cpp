/*
 * Keeps a table of capture sources keyed by type and turns the processor's start and stop messages
 * into calls on the matching source. find copies the source's shared pointer under the lock and
 * returns, so the source's own start or stop always runs after the table lock is released.
 */
#include "cast/mediasource/MediaSourceManager_PC.h"

#include "cast/mediasource/MediaSourceProcessor_PC.h"

MediaSourceManager_PC::~MediaSourceManager_PC()
{
    release();
}

void MediaSourceManager_PC::init()
{
    // A second init while a processor exists does nothing.
    if (processor_) {
        return;
    }
    processor_ = std::make_shared<MediaSourceProcessor_PC>();
    // The listener is set before registering, so no start can arrive unheard.
    processor_->setMediaSourceProcessorListener(shared_from_this());
    processor_->init();
}

void MediaSourceManager_PC::registerMediaSource(const std::string& type, std::shared_ptr<MediaSource_PC> source)
{
    // An unknown type simply gains an entry; a known one has its old source stopped before the new
    // one replaces it.
    if (auto previous = find(type)) {
        previous->stop();
    }
    std::lock_guard<std::mutex> guard(sourcesLock_);
    sources_[type] = std::move(source);
}

void MediaSourceManager_PC::start(std::string type)
{
    if (auto source = find(type)) {
        source->start();
    }
}

void MediaSourceManager_PC::stop(std::string type)
{
    if (auto source = find(type)) {
        source->stop();
    }
}

void MediaSourceManager_PC::release()
{
    processor_.reset();
}

std::shared_ptr<MediaSource_PC> MediaSourceManager_PC::find(const std::string& type)
{
    std::lock_guard<std::mutex> guard(sourcesLock_);
    auto found = sources_.find(type);
    return found == sources_.end() ? nullptr : found->second;
}
