#pragma once

// Makes this system's implementations; the build compiles the one source that fits the system.
#include "platform/desktop/IDesktopLauncher.h"
#include "platform/display/IDisplayLayout.h"
#include "platform/network/INetworkInfo.h"
#include "platform/permission/IPermissionPlatform.h"
#include "platform/update/IPackageInstaller.h"

#include <memory>

class DefaultPlatform
{
public:
    static std::shared_ptr<INetworkInfo> createNetwork();
    static std::shared_ptr<IDisplayLayout> createDisplay();
    static std::shared_ptr<IPermissionPlatform> createPermissions();

    static std::shared_ptr<IDesktopLauncher> createDesktop();
    static std::shared_ptr<IPackageInstaller> createPackageInstaller();
};
