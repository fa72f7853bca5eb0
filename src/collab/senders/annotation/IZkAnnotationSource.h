#pragma once

#include "cast/annotation/mouseEventPoint.h"

#include <string>

// Sends this computer's annotation strokes to a receiver. Owners hold the concrete type's shared pointer,
// so the destructor is protected rather than virtual.
class IZkAnnotationSource
{
public:
    virtual void sendDataMessage(std::string type, const mouseEventPoint& point) = 0;
    virtual void startMirrorControl() = 0;
    virtual void stopMirrorControl() = 0;
    virtual void onMousePress(const mouseEventPoint& point) = 0;
    virtual void onMouseMove(const mouseEventPoint& point) = 0;
    virtual void onMouseRelease(const mouseEventPoint& point) = 0;
    virtual void clearAll() = 0;
    virtual void undo() = 0;
    virtual void release() = 0;
    virtual void hideAll() = 0;
    virtual void showAll() = 0;

protected:
    ~IZkAnnotationSource() = default;
};
