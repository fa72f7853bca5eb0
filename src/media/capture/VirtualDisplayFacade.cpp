/*
 * Keeps the process's single virtual display behind a function-local static instance and one mutex
 * that every public call takes, so creating, removing and querying never overlap. create() fetches
 * the backend from PlatformLayer on first use unless setBackend() supplied one, while exists() and
 * region() report false instead of fetching it. The two free functions at the end route to this
 * same instance.
 */
#include "media/capture/VirtualDisplayFacade.h"

#include "platform/PlatformLayer.h"
#include "platform/capture/VirtualDisplay.h"

VirtualDisplayFacade* VirtualDisplayFacade::instance()
{
    static VirtualDisplayFacade facade;
    return &facade;
}

void VirtualDisplayFacade::setBackend(std::shared_ptr<VirtualDisplay> backend)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only a different backend removes the old display; passing the current backend again keeps
    // its display.
    if (backend_ && backend_ != backend) {
        backend_->remove();
    }
    backend_ = std::move(backend);
}

uint32_t VirtualDisplayFacade::create()
{
    std::lock_guard<std::mutex> guard(lock_);
    VirtualDisplay* display = backendLocked();
    // Repeated calls return the live display's id instead of making a second display.
    if (display->exists()) {
        return display->displayId();
    }
    return display->create();
}

void VirtualDisplayFacade::destroy()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (backend_) {
        backend_->remove();
    }
}

bool VirtualDisplayFacade::exists() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return backend_ && backend_->exists();
}

bool VirtualDisplayFacade::region(CaptureRegion* region) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return backend_ && backend_->region(region);
}

VirtualDisplay* VirtualDisplayFacade::backendLocked() const
{
    // Must be called with lock_ held; backend_ stays empty until create() or setBackend() fills
    // it.
    if (!backend_) {
        backend_ = PlatformLayer::virtualDisplay();
    }
    return backend_.get();
}

uint32_t createVirtualDisplay()
{
    return VirtualDisplayFacade::instance()->create();
}

void destroyVirtualDisplay()
{
    VirtualDisplayFacade::instance()->destroy();
}
