#include "platform/DefaultPlatform.h"

#include "platform/ProgramEnvironment.h"
#include "platform/camera/linux/LinuxVirtualCamera.h"
#include "platform/capture/FirstWorkingVirtualDisplay.h"
#include "platform/capture/LogSoundGuidePrompt.h"
#include "platform/capture/MessageBoxSoundGuidePrompt.h"
#include "platform/capture/linux/PulseLoopbackSoundDriver.h"
#include "platform/capture/linux/PulseSoundInput.h"
#include "platform/capture/linux/RandrVirtualDisplay.h"
#include "platform/capture/linux/X11DisplayGeometry.h"
#include "platform/capture/linux/X11GrabScreenInput.h"
#include "platform/capture/linux/XvfbVirtualDisplay.h"
#include "platform/desktop/linux/LinuxDesktopLauncher.h"
#include "platform/display/linux/X11DisplayLayout.h"
#include "platform/input/linux/XTestMouseEventPoster.h"
#include "platform/network/linux/LinuxNetworkInfo.h"
#include "platform/network/linux/NmcliHotspotJoiner.h"
#include "platform/permission/linux/LinuxPermissionPlatform.h"
#include "platform/update/linux/TarPackageInstaller.h"

#include <QGuiApplication>
#include <QString>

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

std::shared_ptr<ScreenInput> DefaultPlatform::createScreenInput()
{
    return std::make_shared<X11GrabScreenInput>();
}

std::shared_ptr<DisplayGeometry> DefaultPlatform::createDisplayGeometry()
{
    return std::make_shared<X11DisplayGeometry>();
}

std::shared_ptr<SoundInput> DefaultPlatform::createSoundInput()
{
    return std::make_shared<PulseSoundInput>();
}

std::shared_ptr<LoopbackSoundDriver> DefaultPlatform::createSoundDriver()
{
    return std::make_shared<PulseLoopbackSoundDriver>();
}

std::shared_ptr<SoundGuidePrompt> DefaultPlatform::createSoundGuidePrompt()
{
    const QString platform = QGuiApplication::platformName();
    const bool canShow = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
        && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    if (canShow) {
        return std::make_shared<MessageBoxSoundGuidePrompt>();
    }
    return std::make_shared<LogSoundGuidePrompt>();
}

std::shared_ptr<VirtualDisplay> DefaultPlatform::createVirtualDisplay()
{
    const QByteArray choice
        = QByteArray::fromStdString(ProgramEnvironment::value("OSTREVA_VIRTUAL_DISPLAY").value_or(""));
    if (choice == "randr") {
        return std::make_shared<RandrVirtualDisplay>();
    }
    if (choice == "xvfb") {
        return std::make_shared<XvfbVirtualDisplay>();
    }
    return std::make_shared<FirstWorkingVirtualDisplay>(std::vector<std::shared_ptr<VirtualDisplay>> {
        std::make_shared<RandrVirtualDisplay>(), std::make_shared<XvfbVirtualDisplay>() });
}

std::shared_ptr<IDesktopLauncher> DefaultPlatform::createDesktop()
{
    return std::make_shared<LinuxDesktopLauncher>();
}

std::shared_ptr<IPackageInstaller> DefaultPlatform::createPackageInstaller()
{
    return std::make_shared<TarPackageInstaller>();
}

std::shared_ptr<IMouseEventPoster> DefaultPlatform::createMouseEventPoster()
{
    return std::make_shared<XTestMouseEventPoster>();
}

std::shared_ptr<IHotspotJoiner> DefaultPlatform::createHotspotJoiner()
{
    return std::make_shared<NmcliHotspotJoiner>();
}

std::shared_ptr<IVirtualCamera> DefaultPlatform::createVirtualCamera()
{
    return std::make_shared<LinuxVirtualCamera>();
}
