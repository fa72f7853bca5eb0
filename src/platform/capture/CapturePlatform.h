#pragma once

#include <memory>

class DisplayGeometry;
class LoopbackSoundDriver;
class ScreenInput;
class SoundGuidePrompt;
class SoundInput;
class VirtualDisplay;

// The capture pieces this system uses when nobody injects others.
//   OSTREVA_VIRTUAL_DISPLAY=randr|xvfb  picks the extended screen's backend (default: RandR, else a private Xvfb)
class CapturePlatform
{
public:
    static std::shared_ptr<ScreenInput> screenInput();
    static std::shared_ptr<DisplayGeometry> displayGeometry();
    static std::shared_ptr<SoundInput> soundInput();
    static std::shared_ptr<LoopbackSoundDriver> soundDriver();
    // Message boxes when a screen can show them, else the log.
    static std::shared_ptr<SoundGuidePrompt> soundGuidePrompt();
    static std::shared_ptr<VirtualDisplay> virtualDisplay();
};
