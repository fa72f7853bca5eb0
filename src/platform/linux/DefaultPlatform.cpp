#include "platform/DefaultPlatform.h"

#include "platform/display/linux/X11DisplayLayout.h"
#include "platform/network/linux/LinuxNetworkInfo.h"
#include "platform/permission/linux/LinuxPermissionPlatform.h"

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
