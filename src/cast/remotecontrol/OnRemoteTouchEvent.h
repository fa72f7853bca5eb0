#pragma once

// One touch from a receiver, in this computer's display coordinates.
struct OnRemoteTouchEvent
{
    OnRemoteTouchEvent() = default;
    OnRemoteTouchEvent(int x, int y)
        : x(x)
        , y(y)
    {
    }
    OnRemoteTouchEvent(int x, int y, int touchId)
        : x(x)
        , y(y)
        , touchId(touchId)
    {
    }

    int x = 0;
    int y = 0;
    int touchId = 0;
};
