#pragma once

#include <string>

// A rectangle of an X display in device pixels, as the screen input captures it.
struct CaptureRegion
{
    std::string display; // ":0", ":1" …; empty means the process's own DISPLAY
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};
