#pragma once

#include "platform/input/IMouseEventPoster.h"

#include <mutex>
#include <string>

typedef struct _XDisplay Display;

// Mouse events through the XTest extension, on a connection of its own (never Qt's), opened once when made.
// Without a display or XTest it warns once and drops every event.
class XTestMouseEventPoster : public IMouseEventPoster
{
public:
    // Empty display name: the process's DISPLAY.
    explicit XTestMouseEventPoster(const std::string& display = {});
    ~XTestMouseEventPoster() override;
    XTestMouseEventPoster(const XTestMouseEventPoster&) = delete;
    XTestMouseEventPoster& operator=(const XTestMouseEventPoster&) = delete;

    bool post(Kind kind, QPoint point) override;

    // Where the main display begins on the X screen.
    QPoint origin() const { return origin_; }

private:
    std::mutex lock_;
    Display* display_ = nullptr;
    QPoint origin_;
};
