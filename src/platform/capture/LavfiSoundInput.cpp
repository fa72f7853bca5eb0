/*
 * Builds an FFmpeg lavfi sine-tone input in place of a loopback device.
 */
#include "platform/capture/LavfiSoundInput.h"

LavfiSoundInput::LavfiSoundInput(Tone tone)
    : tone_(std::move(tone))
{
}

// The requested rate and channel count are ignored, and the tone's own format is always used.
CaptureInputTarget LavfiSoundInput::loopbackInput(int, int)
{
    CaptureInputTarget target;
    target.format = "lavfi";
    // With the default Tone this gives
    // "sine=frequency=440:sample_rate=44100,aformat=sample_fmts=s16:channel_layouts=mono,arealtime".
    target.url = "sine=frequency=" + std::to_string(tone_.frequencyHz)
        + ":sample_rate=" + std::to_string(tone_.sampleRate) + ",aformat=sample_fmts=" + tone_.sampleFormat
        + ":channel_layouts=" + tone_.channelLayout + (tone_.realtime ? ",arealtime" : "");
    return target;
}
