#pragma once

#include "platform/capture/CaptureInputTarget.h"

// The FFmpeg input that records what this computer plays (its loopback), asked for the given rate and channels.
class SoundInput
{
public:
    virtual ~SoundInput() = default;
    virtual CaptureInputTarget loopbackInput(int sampleRate, int channels) = 0;
};
