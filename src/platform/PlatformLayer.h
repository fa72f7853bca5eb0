#pragma once

// The one place that hands out this system's platform services. Tests put fakes in; passing null puts the
// system's own implementation back.
#include "platform/desktop/IDesktopLauncher.h"
#include "platform/display/IDisplayLayout.h"
#include "platform/network/INetworkInfo.h"
#include "platform/permission/IPermissionPlatform.h"

#include <memory>

class PlatformLayer
{
public:
    static std::shared_ptr<INetworkInfo> network();
    static std::shared_ptr<IDisplayLayout> display();
    static std::shared_ptr<IPermissionPlatform> permissions();

    static void setNetwork(std::shared_ptr<INetworkInfo> network);
    static void setDisplay(std::shared_ptr<IDisplayLayout> display);
    static void setPermissions(std::shared_ptr<IPermissionPlatform> permissions);

    // Browser and detached programs.
    static std::shared_ptr<IDesktopLauncher> desktop();
    static void setDesktop(std::shared_ptr<IDesktopLauncher> desktop);
};
