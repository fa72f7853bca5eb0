#pragma once

// Makes this system's implementations; the build compiles the one source that fits the system.
#include "platform/camera/IVirtualCamera.h"
#include "platform/desktop/IDesktopLauncher.h"
#include "platform/display/IDisplayLayout.h"
#include "platform/input/IMouseEventPoster.h"
#include "platform/network/IHotspotJoiner.h"
#include "platform/network/INetworkInfo.h"
#include "platform/permission/IPermissionPlatform.h"
#include "platform/update/IPackageInstaller.h"

#include <memory>

class DisplayGeometry;
class LoopbackSoundDriver;
class ScreenInput;
class SoundGuidePrompt;
class SoundInput;
class VirtualDisplay;

class DefaultPlatform
{
public:
    static std::shared_ptr<INetworkInfo> createNetwork();
    static std::shared_ptr<IDisplayLayout> createDisplay();
    static std::shared_ptr<IPermissionPlatform> createPermissions();

    static std::shared_ptr<ScreenInput> createScreenInput();
    static std::shared_ptr<DisplayGeometry> createDisplayGeometry();
    static std::shared_ptr<SoundInput> createSoundInput();
    static std::shared_ptr<LoopbackSoundDriver> createSoundDriver();
    // Message boxes when a screen can show them, else the log.
    static std::shared_ptr<SoundGuidePrompt> createSoundGuidePrompt();
    //   OSTREVA_VIRTUAL_DISPLAY=randr|xvfb  picks the extended screen's backend (default: RandR, else a private Xvfb)
    static std::shared_ptr<VirtualDisplay> createVirtualDisplay();

    static std::shared_ptr<IDesktopLauncher> createDesktop();
    static std::shared_ptr<IPackageInstaller> createPackageInstaller();
    static std::shared_ptr<IMouseEventPoster> createMouseEventPoster();
    static std::shared_ptr<IHotspotJoiner> createHotspotJoiner();
    static std::shared_ptr<IVirtualCamera> createVirtualCamera();
};
