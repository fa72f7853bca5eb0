/*
 * A lock-guarded registry of shared platform services: the network, display, permissions, desktop,
 * mouse poster and virtual camera are made once by DefaultPlatform on first request and then
 * returned to every caller until a setter replaces them. Capture pieces and the hotspot joiner
 * skip the registry and are made fresh on each call. The sound guide prompt is in between: an
 * injected one is returned if present, otherwise a new default is made each time. Callers get
 * their own shared_ptr copy, so swapping a slot later does not change a service a caller already
 * holds.
 */
#include "platform/PlatformLayer.h"

#include "platform/DefaultPlatform.h"
#include "platform/capture/DisplayGeometry.h"
#include "platform/capture/LoopbackSoundDriver.h"
#include "platform/capture/ScreenInput.h"
#include "platform/capture/SoundGuidePrompt.h"
#include "platform/capture/SoundInput.h"
#include "platform/capture/VirtualDisplay.h"

#include <mutex>

namespace {

// Read from the Wi-Fi watcher's thread while tests may swap them on the main thread.
struct Registry
{
    // One mutex guards every slot below, so a read on the Wi-Fi watcher's thread never sees a
    // half-assigned shared_ptr while a test swaps it.
    std::mutex lock;
    std::shared_ptr<INetworkInfo> network;
    std::shared_ptr<IDisplayLayout> display;
    std::shared_ptr<IPermissionPlatform> permissions;
    std::shared_ptr<IDesktopLauncher> desktop;
    std::shared_ptr<IMouseEventPoster> mouseEventPoster;
    std::shared_ptr<IVirtualCamera> virtualCamera;
    // Unlike the other slots, this one is never filled by a factory; it stays null unless
    // setSoundGuidePrompt puts something in.
    std::shared_ptr<SoundGuidePrompt> soundGuidePrompt;
};

// A function-local static, so the registry is built on first use whichever thread asks first, and
// no static initialisation order across files matters.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// The factory runs while the registry lock is held, so two threads that ask at once get the same
// instance. It also means a factory must not ask PlatformLayer for a cached service itself,
// because the mutex is not recursive.
template <typename T, typename Create> std::shared_ptr<T> getOrCreate(std::shared_ptr<T>& slot, Create create)
{
    std::lock_guard<std::mutex> guard(registry().lock);
    if (!slot) {
        slot = create();
    }
    return slot;
}

// Passing null empties the slot, so the next getter call creates the system default again.
template <typename T> void put(std::shared_ptr<T>& slot, std::shared_ptr<T> value)
{
    std::lock_guard<std::mutex> guard(registry().lock);
    slot = std::move(value);
}

} // namespace

std::shared_ptr<INetworkInfo> PlatformLayer::network()
{
    return getOrCreate(registry().network, &DefaultPlatform::createNetwork);
}

std::shared_ptr<IDisplayLayout> PlatformLayer::display()
{
    return getOrCreate(registry().display, &DefaultPlatform::createDisplay);
}

std::shared_ptr<IPermissionPlatform> PlatformLayer::permissions()
{
    return getOrCreate(registry().permissions, &DefaultPlatform::createPermissions);
}

void PlatformLayer::setNetwork(std::shared_ptr<INetworkInfo> network)
{
    put(registry().network, std::move(network));
}

void PlatformLayer::setDisplay(std::shared_ptr<IDisplayLayout> display)
{
    put(registry().display, std::move(display));
}

void PlatformLayer::setPermissions(std::shared_ptr<IPermissionPlatform> permissions)
{
    put(registry().permissions, std::move(permissions));
}

// No slot and no setter: each caller gets its own object, and tests hand fakes straight to the
// code that uses them.
std::shared_ptr<ScreenInput> PlatformLayer::screenInput()
{
    return DefaultPlatform::createScreenInput();
}

std::shared_ptr<DisplayGeometry> PlatformLayer::displayGeometry()
{
    return DefaultPlatform::createDisplayGeometry();
}

std::shared_ptr<SoundInput> PlatformLayer::soundInput()
{
    return DefaultPlatform::createSoundInput();
}

std::shared_ptr<LoopbackSoundDriver> PlatformLayer::soundDriver()
{
    return DefaultPlatform::createSoundDriver();
}

// The lock is released before the default is made, so building a message-box or log prompt never
// holds up other registry readers. The default is not stored, so without an injected prompt every
// call makes a new one.
std::shared_ptr<SoundGuidePrompt> PlatformLayer::soundGuidePrompt()
{
    {
        std::lock_guard<std::mutex> guard(registry().lock);
        if (registry().soundGuidePrompt) {
            return registry().soundGuidePrompt;
        }
    }
    return DefaultPlatform::createSoundGuidePrompt();
}

void PlatformLayer::setSoundGuidePrompt(std::shared_ptr<SoundGuidePrompt> prompt)
{
    put(registry().soundGuidePrompt, std::move(prompt));
}

std::shared_ptr<VirtualDisplay> PlatformLayer::virtualDisplay()
{
    return DefaultPlatform::createVirtualDisplay();
}

std::shared_ptr<IDesktopLauncher> PlatformLayer::desktop()
{
    return getOrCreate(registry().desktop, &DefaultPlatform::createDesktop);
}

void PlatformLayer::setDesktop(std::shared_ptr<IDesktopLauncher> desktop)
{
    put(registry().desktop, std::move(desktop));
}

std::shared_ptr<IMouseEventPoster> PlatformLayer::mouseEventPoster()
{
    return getOrCreate(registry().mouseEventPoster, &DefaultPlatform::createMouseEventPoster);
}

void PlatformLayer::setMouseEventPoster(std::shared_ptr<IMouseEventPoster> poster)
{
    put(registry().mouseEventPoster, std::move(poster));
}

std::shared_ptr<IHotspotJoiner> PlatformLayer::hotspotJoiner()
{
    return DefaultPlatform::createHotspotJoiner();
}

std::shared_ptr<IVirtualCamera> PlatformLayer::virtualCamera()
{
    return getOrCreate(registry().virtualCamera, &DefaultPlatform::createVirtualCamera);
}

void PlatformLayer::setVirtualCamera(std::shared_ptr<IVirtualCamera> camera)
{
    put(registry().virtualCamera, std::move(camera));
}
