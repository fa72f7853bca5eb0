/*
 * Forwards incoming mirror requests, invitations and cancellations as Qt signals, and sends the
 * user's answer to an invitation back to the device through the core's singleton.
 */
#include "shell/adaptors/MirroRequestListener.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"
#include "cast/mirror/MirroControlProcessor.h"

#include <QDebug>

MirroRequestListener::MirroRequestListener()
    : QObject(nullptr)
{
    // Needed so the std::string arguments can cross queued connections.
    qRegisterMetaType<std::string>("std::string");
}

void MirroRequestListener::onRequestMirro(
    const std::string& deviceName, const std::string& deviceId, const std::string& connId)
{
    emit signOnRequestMirro(deviceName, deviceId, connId);
}

void MirroRequestListener::onInviteMirro(
    const std::string& deviceName, const std::string& deviceId, const std::string& connId, const std::string& from)
{
    emit signOnInviteMirro(deviceName, deviceId, connId, from);
}

void MirroRequestListener::onCancelRequest(const std::string&, const std::string&)
{
    // The cancelling name and device id are dropped; the signal carries neither.
    emit signOnCancelRequest();
}

void MirroRequestListener::onInviteRequestToDevice(const std::string& deviceId, bool result,
    const std::string& deviceName, const std::string& from, const std::string& reason)
{
    const auto message = MirroControlProcessor::inviteResponseMessage(deviceId, result, deviceName, from, reason);
    // Logs the trace prefix joined with the answer's text, then wraps the answer for deviceId and
    // sends it.
    qDebug().noquote() << QString::fromStdString(kSendTrace + message->toString());
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, *message));
}
