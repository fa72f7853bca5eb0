/*
 * Installs a camera fake whose answers come from public fields. Listings are counted and
 * registrations are recorded for the test to inspect.
 */
#include "support/FakeVirtualCamera.h"

#include "platform/PlatformLayer.h"

std::shared_ptr<FakeVirtualCamera> FakeVirtualCamera::install()
{
    auto fake = std::make_shared<FakeVirtualCamera>();
    PlatformLayer::setVirtualCamera(fake);
    return fake;
}

void FakeVirtualCamera::uninstall()
{
    PlatformLayer::setVirtualCamera(nullptr);
}

QStringList FakeVirtualCamera::cameraDescriptions()
{
    ++listings;
    return cameras;
}

bool FakeVirtualCamera::isVirtualCamera(const QString& description) const
{
    // Exact string comparison: a description must equal virtualCameraName character for character.
    return description == virtualCameraName;
}

QStringList FakeVirtualCamera::driverLibraries(const QString& programFolder) const
{
    QStringList paths;
    for (const QString& library : libraries) {
        // Joined with a slash. For example, "/opt/app" and "camera/one.lib" give
        // "/opt/app/camera/one.lib".
        paths << programFolder + "/" + library;
    }
    return paths;
}

IVirtualCamera::Registration FakeVirtualCamera::registerLibrary(const QString& library, int timeoutMs)
{
    registrations.append({ library, timeoutMs });
    return result;
}
