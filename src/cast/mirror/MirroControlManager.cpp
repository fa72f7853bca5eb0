/*
 * Owns the mirro processor and sits on both sides of it: outgoing requests and invitation answers
 * go out through the processor, and decoded requests and answers come back through this manager's
 * listener methods, which pass each one to every application listener in the matching list. init
 * must run while the manager is owned by a shared_ptr, since it hands shared_from_this to the
 * processor.
 */
#include "cast/mirror/MirroControlManager.h"

#include "cast/mirror/MirroControlProcessor.h"

MirroControlManager::~MirroControlManager()
{
    release();
}

void MirroControlManager::init()
{
    processor_ = std::make_shared<MirroControlProcessor>();
    processor_->init();
    processor_->setRequestListener(shared_from_this());
    processor_->setResponseListener(shared_from_this());
}

void MirroControlManager::release()
{
    processor_.reset();
}

void MirroControlManager::addRequestListener(std::shared_ptr<IMirroRequestListener> listener)
{
    requestListeners_.add(std::move(listener));
}

void MirroControlManager::addResponseListener(std::shared_ptr<IMirroResponseListener> listener)
{
    responseListeners_.add(std::move(listener));
}

void MirroControlManager::requestMirro(const std::string& deviceId, const std::string& name)
{
    // processor_ is null before init and after release, so a request made then is dropped, not
    // sent.
    if (processor_) {
        processor_->requestMirro(deviceId, name);
    }
}

void MirroControlManager::cancelRequestModeratorPermission(std::string first, std::string name, std::string deviceId)
{
    // Same null check as requestMirro: no processor means nothing is sent.
    if (processor_) {
        processor_->cancelRequestModeratorPermission(first, name, deviceId);
    }
}

void MirroControlManager::inviteResponse(const std::string& deviceId, bool result, const std::string& deviceName,
    const std::string& from, const std::string& reason)
{
    if (processor_) {
        processor_->inviteResponse(deviceId, result, deviceName, from, reason);
    }
}

// Requests, invitations and withdrawals reach only the request listeners; the two answer callbacks
// below reach only the response listeners.
void MirroControlManager::onRequest(
    const std::string& deviceName, const std::string& deviceId, const std::string& connId)
{
    requestListeners_.forEach(
        [&](IMirroRequestListener& listener) { listener.onRequestMirro(deviceName, deviceId, connId); });
}

void MirroControlManager::onInviteRequest(
    const std::string& name, const std::string& deviceId, const std::string& connId, const std::string& from)
{
    requestListeners_.forEach(
        [&](IMirroRequestListener& listener) { listener.onInviteMirro(name, deviceId, connId, from); });
}

void MirroControlManager::onCancelRequest(const std::string& name, const std::string& deviceId)
{
    requestListeners_.forEach([&](IMirroRequestListener& listener) { listener.onCancelRequest(name, deviceId); });
}

void MirroControlManager::onResponseMirro(bool ok)
{
    responseListeners_.forEach([&](IMirroResponseListener& listener) { listener.onResponseMirro(ok); });
}

void MirroControlManager::onResponseShareItems(bool ok)
{
    responseListeners_.forEach([&](IMirroResponseListener& listener) { listener.onResponseShareItems(ok); });
}
