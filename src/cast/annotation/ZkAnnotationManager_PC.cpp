/*
 * Tracks which receivers currently hold mirror control and relays only their annotation strokes to
 * the application's listeners. init must run on an object already owned by a shared_ptr, because
 * it hands shared_from_this to the processor that calls back here. Control requests and removals
 * change the device list under its lock and notify listeners after releasing it. Strokes are
 * filtered and dispatched while that lock is still held.
 */
#include "cast/annotation/ZkAnnotationManager_PC.h"

#include "cast/annotation/ZkAnnotationProcessor_PC.h"

#include <algorithm>

void ZkAnnotationManager_PC::init()
{
    processor_ = std::make_shared<ZkAnnotationProcessor_PC>();
    processor_->init();
    processor_->setAnnotationListener(shared_from_this());
}

void ZkAnnotationManager_PC::addAnnotationListener(std::shared_ptr<IZkAnnotationListener> listener)
{
    listeners_.add(std::move(listener));
}

void ZkAnnotationManager_PC::release()
{
    // Let go first: the processor's release comes back here and must find nothing more to do.
    auto processor = std::move(processor_);
    if (processor) {
        processor->release();
    }
}

void ZkAnnotationManager_PC::onMirrorControlRequest(const std::string& deviceId)
{
    {
        std::lock_guard<std::mutex> guard(controlDevicesLock_);
        controlDevices_.push_back(deviceId);
    }
    listeners_.forEach([&](IZkAnnotationListener& listener) { listener.onMirrorControlRequest(deviceId); });
}

void ZkAnnotationManager_PC::onMirrorControlRemove(const std::string& deviceId)
{
    {
        std::lock_guard<std::mutex> guard(controlDevicesLock_);
        // std::list::remove drops every copy, so one removal clears a device that requested twice.
        controlDevices_.remove(deviceId);
    }
    listeners_.forEach([&](IZkAnnotationListener& listener) { listener.onMirrorControlRemove(deviceId); });
}

void ZkAnnotationManager_PC::onAnnotation(
    const std::string& deviceId, const mouseEventPoint& point, const std::string& type)
{
    std::lock_guard<std::mutex> guard(controlDevicesLock_);
    // Strokes from a device that never requested control, or has been removed, are dropped without
    // notice.
    if (std::find(controlDevices_.begin(), controlDevices_.end(), deviceId) == controlDevices_.end()) {
        return;
    }
    listeners_.forEach([&](IZkAnnotationListener& listener) {
        // A type string that matches none of these reaches no callback.
        if (type == "onMousePress") {
            listener.onMousePress(deviceId, point);
        } else if (type == "onMouseMove") {
            listener.onMouseMove(deviceId, point);
        } else if (type == "onMouseRelease") {
            listener.onMouseRelease(deviceId, point);
        } else if (type == "clearAll") {
            listener.onClearAll(deviceId);
        }
    });
}
