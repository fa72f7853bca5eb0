#pragma once

#include "platform/capture/SoundInput.h"

#include <string>

// A stand-in loopback: a sine tone from FFmpeg's lavfi in a format of its own choosing, as a device that
// ignores what it is asked for would deliver it.
class LavfiSoundInput : public SoundInput
{
public:
    struct Tone
    {
        int frequencyHz = 440;
        int sampleRate = 44100;
        std::string channelLayout = "mono";
        std::string sampleFormat = "s16";
        bool realtime = true;
    };

    explicit LavfiSoundInput(Tone tone);

    CaptureInputTarget loopbackInput(int sampleRate, int channels) override;

private:
    Tone tone_;
};
