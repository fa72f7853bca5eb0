#pragma once

#include "cast/annotation/mouseEventPoint.h"

#include <string>

// Mirror-control requests and annotation strokes, as the "mirrorControl" processor decodes them.
class ZkAnnotationProcessorListener
{
public:
    virtual void onMirrorControlRequest(const std::string& deviceId) = 0;
    virtual void onMirrorControlRemove(const std::string& deviceId) = 0;
    virtual void release() = 0;
    virtual void onAnnotation(const std::string& deviceId, const mouseEventPoint& point, const std::string& type) = 0;

protected:
    ~ZkAnnotationProcessorListener() = default;
};
