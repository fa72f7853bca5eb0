/*
 * Picks the concrete Linux capture implementations: X11 for the screen and its geometry,
 * PulseAudio for sound input and the loopback driver. The sound prompt and virtual display are
 * chosen at call time, from the running application and an environment variable. Each call returns
 * a new object.
 */
#include "platform/capture/CapturePlatform.h"

#include "platform/capture/FirstWorkingVirtualDisplay.h"
#include "platform/capture/LogSoundGuidePrompt.h"
#include "platform/capture/MessageBoxSoundGuidePrompt.h"
#include "platform/capture/PulseLoopbackSoundDriver.h"
#include "platform/capture/PulseSoundInput.h"
#include "platform/capture/RandrVirtualDisplay.h"
#include "platform/capture/X11DisplayGeometry.h"
#include "platform/capture/X11GrabScreenInput.h"
#include "platform/capture/XvfbVirtualDisplay.h"

#include <QGuiApplication>
#include <QString>

std::shared_ptr<ScreenInput> CapturePlatform::screenInput()
{
    return std::make_shared<X11GrabScreenInput>();
}

std::shared_ptr<DisplayGeometry> CapturePlatform::displayGeometry()
{
    return std::make_shared<X11DisplayGeometry>();
}

std::shared_ptr<SoundInput> CapturePlatform::soundInput()
{
    return std::make_shared<PulseSoundInput>();
}

std::shared_ptr<LoopbackSoundDriver> CapturePlatform::soundDriver()
{
    return std::make_shared<PulseLoopbackSoundDriver>();
}

std::shared_ptr<SoundGuidePrompt> CapturePlatform::soundGuidePrompt()
{
    // A dialog needs a QGuiApplication, not a bare QCoreApplication, and a platform plugin that
    // really shows windows. With "offscreen" or "minimal" a modal box could block with nobody able
    // to see it.
    const QString platform = QGuiApplication::platformName();
    const bool canShow = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
        && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    if (canShow) {
        return std::make_shared<MessageBoxSoundGuidePrompt>();
    }
    return std::make_shared<LogSoundGuidePrompt>();
}

std::shared_ptr<VirtualDisplay> CapturePlatform::virtualDisplay()
{
    // Read from the process environment at each call, and compared exactly and case-sensitively.
    // Any other value, including unset or "RandR", falls through to the combined default.
    const QByteArray choice = qgetenv("OSTREVA_VIRTUAL_DISPLAY");
    if (choice == "randr") {
        return std::make_shared<RandrVirtualDisplay>();
    }
    if (choice == "xvfb") {
        return std::make_shared<XvfbVirtualDisplay>();
    }
    // RandR is tried first; if its create returns 0, a private Xvfb server is tried next.
    return std::make_shared<FirstWorkingVirtualDisplay>(std::vector<std::shared_ptr<VirtualDisplay>> {
        std::make_shared<RandrVirtualDisplay>(), std::make_shared<XvfbVirtualDisplay>() });
}
