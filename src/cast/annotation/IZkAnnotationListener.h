#pragma once

#include "cast/annotation/mouseEventPoint.h"

#include <string>

// The application's view of receivers annotating this computer's picture. Called on a hub library thread
// while the annotation manager holds its device-list and listener locks.
class IZkAnnotationListener
{
public:
    virtual ~IZkAnnotationListener() = default;
    // Never called.
    virtual void onReserved() = 0;
    virtual void onMirrorControlRequest(const std::string& deviceId) = 0;
    virtual void onMirrorControlRemove(const std::string& deviceId) = 0;
    virtual void onMousePress(const std::string& deviceId, const mouseEventPoint& point) = 0;
    virtual void onMouseMove(const std::string& deviceId, const mouseEventPoint& point) = 0;
    virtual void onMouseRelease(const std::string& deviceId, const mouseEventPoint& point) = 0;
    virtual void onClearAll(const std::string& deviceId) = 0;
};
