#pragma once

#include "cast/mirror/IMirroRequestListener.h"

#include <QObject>
#include <string>

// Receivers' mirror requests and invitations as queued signals; also sends the user's answer to an invitation.
class MirroRequestListener : public QObject, public IMirroRequestListener
{
    Q_OBJECT
public:
    // Logged as a debug record, directly followed by the answer's unwrapped text.
    static constexpr const char* kSendTrace = "got to send string::::::::::::::::";

    MirroRequestListener();

    void onRequestMirro(const std::string& deviceName, const std::string& deviceId, const std::string& connId) override;
    void onInviteMirro(const std::string& deviceName, const std::string& deviceId, const std::string& connId,
        const std::string& from) override;
    void onCancelRequest(const std::string& name, const std::string& deviceId) override;

    // Main thread only. Reason and from are left out of the answer when empty.
    void onInviteRequestToDevice(const std::string& deviceId, bool result, const std::string& deviceName,
        const std::string& from, const std::string& reason);

signals:
    void signOnRequestMirro(std::string deviceName, std::string deviceId, std::string connId);
    void signOnInviteMirro(std::string deviceName, std::string deviceId, std::string connId, std::string from);
    void signOnCancelRequest();
};
