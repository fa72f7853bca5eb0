/*
 * Callbacks the mirro processor makes for a receiver's request, invitation or withdrawal, each
 * only after that message's fields have been read.
 */
#pragma once

#include <string>

// Requests from receivers, as the "mirro" processor decodes them.
class IMirroControlProcessorRequestListener
{
public:
    virtual ~IMirroControlProcessorRequestListener() = default;
    virtual void onRequest(const std::string& deviceName, const std::string& deviceId, const std::string& connId) = 0;
    virtual void onInviteRequest(
        const std::string& name, const std::string& deviceId, const std::string& connId, const std::string& from)
        = 0;
    virtual void onCancelRequest(const std::string& name, const std::string& deviceId) = 0;
};
