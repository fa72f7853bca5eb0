/*
 * Turns "mirrorControl" bridge messages into calls on a single listener, the annotation manager.
 * init registers shared_from_this, so the object must already be owned by a shared_ptr. release
 * unregisters the processor and then releases the listener taken from the slot.
 */
#include "cast/annotation/ZkAnnotationProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"

void ZkAnnotationProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void ZkAnnotationProcessor_PC::setAnnotationListener(std::shared_ptr<ZkAnnotationProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void ZkAnnotationProcessor_PC::release()
{
    DiZazaDuviriCore::getInstance()->unRegisterMessageListener(shared_from_this());
    // Let go first: the listener's own release comes back here and must find nothing more to do.
    auto listener = listener_.exchange(nullptr);
    if (listener) {
        listener->release();
    }
}

bool ZkAnnotationProcessor_PC::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    // Messages for other modules return false so the bridge can offer them elsewhere; every
    // "mirrorControl" message returns true, even when it is ignored.
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    if (!listener) {
        return true;
    }
    std::string deviceId;
    if (action == "mirrorControl_request") {
        if (ZkData::get(data, "deviceId", deviceId)) {
            listener->onMirrorControlRequest(deviceId);
        }
    } else if (action == "remove") {
        if (ZkData::get(data, "deviceId", deviceId)) {
            listener->onMirrorControlRemove(deviceId);
        }
    } else if (action == "annotation") {
        std::string type;
        int x = 0;
        int y = 0;
        // All four fields are required. x and y are read as integers and widened to float, and the
        // colour and control type keep the point's defaults.
        if (ZkData::get(data, "type", type) && ZkData::get(data, "x", x) && ZkData::get(data, "y", y)
            && ZkData::get(data, "deviceId", deviceId)) {
            listener->onAnnotation(deviceId, mouseEventPoint(float(x), float(y)), type);
        }
    }
    return true;
}
