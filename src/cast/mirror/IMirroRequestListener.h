#pragma once

#include <string>

// The application's side of receivers' requests: to view this computer, to invite it, or withdrawing one.
class IMirroRequestListener
{
public:
    virtual ~IMirroRequestListener() = default;
    virtual void onRequestMirro(const std::string& deviceName, const std::string& deviceId, const std::string& connId)
        = 0;
    virtual void onInviteMirro(
        const std::string& deviceName, const std::string& deviceId, const std::string& connId, const std::string& from)
        = 0;
    virtual void onCancelRequest(const std::string& name, const std::string& deviceId) = 0;
};
