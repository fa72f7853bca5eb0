#include "platform/DefaultPlatform.h"

#include "platform/desktop/linux/LinuxDesktopLauncher.h"
#include "platform/display/linux/X11DisplayLayout.h"
#include "platform/network/linux/LinuxNetworkInfo.h"
#include "platform/permission/linux/LinuxPermissionPlatform.h"
#include "platform/update/linux/TarPackageInstaller.h"

std::shared_ptr<INetworkInfo> DefaultPlatform::createNetwork()
{
    return std::make_shared<LinuxNetworkInfo>();
}

std::shared_ptr<IDisplayLayout> DefaultPlatform::createDisplay()
{
    return std::make_shared<X11DisplayLayout>();
}

std::shared_ptr<IPermissionPlatform> DefaultPlatform::createPermissions()
{
    return std::make_shared<LinuxPermissionPlatform>();
}

std::shared_ptr<IDesktopLauncher> DefaultPlatform::createDesktop()
{
    return std::make_shared<LinuxDesktopLauncher>();
}

std::shared_ptr<IPackageInstaller> DefaultPlatform::createPackageInstaller()
{
    return std::make_shared<TarPackageInstaller>();
}
