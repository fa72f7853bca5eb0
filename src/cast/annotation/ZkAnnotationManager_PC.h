#pragma once

#include "cast/annotation/IZkAnnotationListener.h"
#include "cast/annotation/ZkAnnotationProcessorListener.h"
#include "cast/core/ZkListenerList.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>

class ZkAnnotationProcessor_PC;

// Keeps the receivers that asked for mirror control and passes on only their annotation strokes.
class ZkAnnotationManager_PC : public ZkAnnotationProcessorListener,
                               public std::enable_shared_from_this<ZkAnnotationManager_PC>
{
public:
    void init();
    void addAnnotationListener(std::shared_ptr<IZkAnnotationListener> listener);
    // Releases the processor too; safe when the processor's release calls back here.
    void release() override;

    void onMirrorControlRequest(const std::string& deviceId) override;
    void onMirrorControlRemove(const std::string& deviceId) override;
    void onAnnotation(const std::string& deviceId, const mouseEventPoint& point, const std::string& type) override;

private:
    std::shared_ptr<ZkAnnotationProcessor_PC> processor_;
    // In the order of their requests; a device that asked twice is listed twice.
    std::list<std::string> controlDevices_;
    // Taken before the listener list's lock when both are held.
    std::mutex controlDevicesLock_;
    ZkListenerList<IZkAnnotationListener> listeners_;
};
