#pragma once

// One received I420 frame. The planes point into the hub library's buffers and are valid only until the
// delivering call returns: Y is width x height bytes, U and V are ceil(width/2) x ceil(height/2) each,
// rows packed without padding. A consumer that keeps a frame copies the planes before it returns.
struct VideoFrameInfo
{
    int width = 0;
    int height = 0;
    // Passed on from the stream header unchanged.
    int format = 0;
    char* y = nullptr;
    char* u = nullptr;
    char* v = nullptr;
};
