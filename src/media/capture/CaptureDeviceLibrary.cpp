/*
 * Opens the capture library with dlopen and calls its registration function once per process. The
 * result is cached in a function-local static, so a failure is neither retried nor logged again.
 */
#include "media/capture/CaptureDeviceLibrary.h"

#include <QDebug>
#include <dlfcn.h>

namespace {

using RegisterAll = void (*)();

bool openAndRegister()
{
    // Kept open for the whole process: libavformat holds pointers into it from now on.
    void* library = dlopen(CaptureDeviceLibrary::fileName(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        qWarning().noquote() << "Capture inputs unavailable:" << dlerror();
        return false;
    }
    auto registerAll = reinterpret_cast<RegisterAll>(dlsym(library, "avdevice_register_all"));
    if (registerAll == nullptr) {
        qWarning().noquote() << "Capture inputs unavailable:" << dlerror();
        return false;
    }
    registerAll();
    return true;
}

} // namespace

bool CaptureDeviceLibrary::registerInputs()
{
    // Initialising a local static is thread-safe, so concurrent first calls wait while
    // openAndRegister runs once.
    static const bool registered = openAndRegister();
    return registered;
}

const char* CaptureDeviceLibrary::fileName()
{
    return OSTREVA_AVDEVICE_LIBRARY;
}
