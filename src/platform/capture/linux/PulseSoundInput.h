#pragma once

#include "platform/capture/SoundInput.h"

#include <string>

// FFmpeg's pulse input on the monitor of the default sink: the sound this computer plays.
class PulseSoundInput : public SoundInput
{
public:
    static constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";

    explicit PulseSoundInput(std::string source = kDefaultMonitor);

    CaptureInputTarget loopbackInput(int sampleRate, int channels) override;

private:
    std::string source_;
};
