#pragma once

// The one place that hands out this system's platform services. Tests put fakes in; passing null puts the
// system's own implementation back.
#include "platform/camera/IVirtualCamera.h"
#include "platform/desktop/IDesktopLauncher.h"
#include "platform/display/IDisplayLayout.h"
#include "platform/input/IMouseEventPoster.h"
#include "platform/network/IHotspotJoiner.h"
#include "platform/network/INetworkInfo.h"
#include "platform/permission/IPermissionPlatform.h"

#include <memory>

class DisplayGeometry;
class LoopbackSoundDriver;
class ScreenInput;
class SoundGuidePrompt;
class SoundInput;
class VirtualDisplay;

class PlatformLayer
{
public:
    static std::shared_ptr<INetworkInfo> network();
    static std::shared_ptr<IDisplayLayout> display();
    static std::shared_ptr<IPermissionPlatform> permissions();

    static void setNetwork(std::shared_ptr<INetworkInfo> network);
    static void setDisplay(std::shared_ptr<IDisplayLayout> display);
    static void setPermissions(std::shared_ptr<IPermissionPlatform> permissions);

    // Capture pieces are made anew for every caller: each may hold a device, a server or a choice of its own.
    // Tests hand their fakes to the capture sources and to VirtualDisplayFacade directly.
    static std::shared_ptr<ScreenInput> screenInput();
    static std::shared_ptr<DisplayGeometry> displayGeometry();
    static std::shared_ptr<SoundInput> soundInput();
    static std::shared_ptr<LoopbackSoundDriver> soundDriver();
    static std::shared_ptr<SoundGuidePrompt> soundGuidePrompt();
    static std::shared_ptr<VirtualDisplay> virtualDisplay();
    // The sound guide is the one dialog start-up may open on its own; tests that do not look at it put in one
    // that cannot hold their window behind a modal box.
    static void setSoundGuidePrompt(std::shared_ptr<SoundGuidePrompt> prompt);

    // Browser and detached programs.
    static std::shared_ptr<IDesktopLauncher> desktop();
    static void setDesktop(std::shared_ptr<IDesktopLauncher> desktop);

    // The mouse that the receiver's touches drive; made on first use, on the thread that asks.
    static std::shared_ptr<IMouseEventPoster> mouseEventPoster();
    static void setMouseEventPoster(std::shared_ptr<IMouseEventPoster> poster);

    // The virtual camera of the virtual devices page.
    static std::shared_ptr<IVirtualCamera> virtualCamera();
    static void setVirtualCamera(std::shared_ptr<IVirtualCamera> camera);

    // Made anew for every join; tests put a stand-in tool first on PATH.
    static std::shared_ptr<IHotspotJoiner> hotspotJoiner();
};
