#include "platform/capture/LavfiSoundInput.h"

LavfiSoundInput::LavfiSoundInput(Tone tone)
    : tone_(std::move(tone))
{
}

CaptureInputSpec LavfiSoundInput::loopbackInput(int, int)
{
    CaptureInputSpec spec;
    spec.format = "lavfi";
    spec.url = "sine=frequency=" + std::to_string(tone_.frequencyHz)
        + ":sample_rate=" + std::to_string(tone_.sampleRate) + ",aformat=sample_fmts=" + tone_.sampleFormat
        + ":channel_layouts=" + tone_.channelLayout + (tone_.realtime ? ",arealtime" : "");
    return spec;
}
