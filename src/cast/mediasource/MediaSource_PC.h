#pragma once

#include <cstddef>
#include <string>

// A capture source that the hub starts and stops by type ("playout", "screen"). Every buffer leaves through
// sendDataMessage together with the descriptor the source builds for it.
class MediaSource_PC
{
public:
    virtual ~MediaSource_PC() = default;
    virtual std::string getType() = 0;
    virtual std::string constructSendJson() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

    void sendDataMessage(const char* data, size_t length);

protected:
    // For sources whose descriptor depends on the buffer (its size): built by the caller from that buffer,
    // so the two can never disagree.
    void sendDataMessage(const std::string& descriptor, const char* data, size_t length);
};
