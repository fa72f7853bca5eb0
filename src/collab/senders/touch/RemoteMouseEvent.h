#pragma once

// One touch sent to a receiver, in its 1920 x 1080 space.
struct RemoteMouseEvent
{
    RemoteMouseEvent() = default;
    RemoteMouseEvent(int touchId, float px, float py)
        : x(px)
        , y(py)
        , touch_id(touchId)
    {
    }

    float x = 0.0f;
    float y = 0.0f;
    int touch_id = 0;
};
