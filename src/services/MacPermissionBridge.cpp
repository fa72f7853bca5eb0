/*
 * Static wrappers over PlatformLayer::permissions() that add debug logging. Screen recording,
 * camera and microphone queries pass straight through. The local-network probe and the service
 * registration are started here and ended later, by the probe's state callback and by a timer on
 * the application's event loop.
 */
#include "services/MacPermissionBridge.h"

#include "platform/PlatformLayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {

// One debug record per text.
void logText(const char* text)
{
    // noquote() writes the text without surrounding quotes.
    qDebug().noquote() << QString::fromUtf8(text);
}

} // namespace

bool MacPermissionBridge::hasScreenRecordingPermission()
{
    return PlatformLayer::permissions()->screenCaptureAllowed();
}

bool MacPermissionBridge::requestScreenRecordingPermission()
{
    const bool granted = PlatformLayer::permissions()->requestScreenCapture();
    logText(granted ? "请求录屏权限: 成功" : "请求录屏权限: 失败");
    return granted;
}

int MacPermissionBridge::getCameraAuthorizationStatus()
{
    // Passes on the platform's status integer unchanged.
    return PlatformLayer::permissions()->cameraStatus();
}

int MacPermissionBridge::getMicAuthorizationStatus()
{
    return PlatformLayer::permissions()->microphoneStatus();
}

void MacPermissionBridge::checkMicrophonePermission()
{
    auto platform = PlatformLayer::permissions();
    // Only the NotDetermined state triggers a request; every other state is just logged.
    switch (platform->microphoneStatus()) {
    case IPermissionPlatform::NotDetermined:
        logText("麦克风权限未决定 - 请求访问");
        platform->requestMicrophoneAccess(
            [](bool granted) { logText(granted ? "麦克风访问: 授予" : "麦克风访问: 拒绝"); });
        break;
    case IPermissionPlatform::Restricted:
    case IPermissionPlatform::Denied:
        logText("麦克风访问被拒绝或受限");
        break;
    case IPermissionPlatform::Authorized:
        logText("麦克风权限已授予");
        break;
    default:
        break;
    }
}

void MacPermissionBridge::requestLocalNetworkPermission()
{
    // The callback holds only a weak reference, so it does nothing if the platform object is gone
    // by the time a state arrives.
    std::weak_ptr<IPermissionPlatform> weak = PlatformLayer::permissions();
    PlatformLayer::permissions()->startLocalNetworkProbe(
        kProbeHost, kProbePort, [weak](int probeId, IPermissionPlatform::ProbeState state) {
            if (auto platform = weak.lock()) {
                onProbeState(*platform, probeId, state);
            }
        });
}

void MacPermissionBridge::onProbeState(
    IPermissionPlatform& platform, int probeId, IPermissionPlatform::ProbeState state)
{
    using State = IPermissionPlatform::ProbeState;
    // Waiting returns without cancelling, so the probe keeps going. Every other state, including
    // unknown ones, ends it below.
    switch (state) {
    case State::Waiting:
        return;
    case State::Ready:
        qDebug() << "Connection ready - permission should be triggered";
        break;
    case State::Failed:
        qDebug() << "Connection failed";
        break;
    case State::Cancelled:
        qDebug() << "Connection cancelled";
        break;
    default:
        break;
    }
    platform.cancelLocalNetworkProbe(probeId);
}

void MacPermissionBridge::startBonjourBroadcast()
{
    auto platform = PlatformLayer::permissions();
    int handle = 0;
    const int error = platform->registerService(kServiceName, kServiceType, kServicePort, &handle);
    // A non-zero code means nothing was registered, so no withdrawal timer is started.
    if (error != 0) {
        qWarning("Bonjour广播失败: %d", error);
        return;
    }
    // Withdrawn on the main loop, whatever platform is current by then.
    QTimer::singleShot(
        kServiceLifetimeMs, QCoreApplication::instance(), [platform, handle] { platform->unregisterService(handle); });
}
