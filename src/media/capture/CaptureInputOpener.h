#pragma once

#include "platform/capture/CaptureInputTarget.h"

struct AVFormatContext;
class CaptureRunState;

// Opens the FFmpeg input a platform piece describes, with reads that give up once the run stops.
class CaptureInputOpener
{
public:
    enum Result {
        Opened = 0,
        NoContext = -1, // the context could not be allocated
        NoFormat = -2, // FFmpeg knows no such input format
        NotOpened = -3 // the input refused to open; openError holds FFmpeg's code
    };

    static Result open(
        const CaptureInputTarget& target, CaptureRunState* runState, AVFormatContext** context, int* openError);
};
