/*
 * Passes a buffer and its descriptor to the bridge, taking the descriptor from constructSendJson
 * when none is given.
 */
#include "cast/mediasource/MediaSource_PC.h"

#include "cast/core/DiZazaDuviriCore.h"

#include <climits>

void MediaSource_PC::sendDataMessage(const char* data, size_t length)
{
    sendDataMessage(constructSendJson(), data, length);
}

void MediaSource_PC::sendDataMessage(const std::string& descriptor, const char* data, size_t length)
{
    // A length above INT_MAX cannot fit the bridge's int parameter, so that buffer is dropped
    // unsent.
    if (length > static_cast<size_t>(INT_MAX)) {
        return;
    }
    DiZazaDuviriCore::getInstance()->sendMediaData(descriptor, data, static_cast<int>(length));
}
