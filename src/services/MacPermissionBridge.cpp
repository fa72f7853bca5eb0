#include "services/MacPermissionBridge.h"

#include "platform/PlatformLayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <cstdio>

namespace {

// The texts go to standard output, not to the log.
void print(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

} // namespace

bool MacPermissionBridge::hasScreenRecordingPermission()
{
    return PlatformLayer::permissions()->screenCaptureAllowed();
}

bool MacPermissionBridge::requestScreenRecordingPermission()
{
    const bool granted = PlatformLayer::permissions()->requestScreenCapture();
    print(granted ? "请求录屏权限: 成功\n" : "请求录屏权限: 失败\n");
    return granted;
}

int MacPermissionBridge::getCameraAuthorizationStatus()
{
    return PlatformLayer::permissions()->cameraStatus();
}

int MacPermissionBridge::getMicAuthorizationStatus()
{
    return PlatformLayer::permissions()->microphoneStatus();
}

void MacPermissionBridge::checkMicrophonePermission()
{
    auto platform = PlatformLayer::permissions();
    switch (platform->microphoneStatus()) {
    case IPermissionPlatform::NotDetermined:
        print("麦克风权限未决定 - 请求访问\n");
        platform->requestMicrophoneAccess(
            [](bool granted) { print(granted ? "麦克风访问: 授予\n" : "麦克风访问: 拒绝\n"); });
        break;
    case IPermissionPlatform::Restricted:
    case IPermissionPlatform::Denied:
        print("麦克风访问被拒绝或受限\n");
        break;
    case IPermissionPlatform::Authorized:
        print("麦克风权限已授予\n");
        break;
    default:
        break;
    }
}

void MacPermissionBridge::requestLocalNetworkPermission()
{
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
    if (error != 0) {
        qWarning("Bonjour广播失败: %d", error);
        return;
    }
    // Withdrawn on the main loop, whatever platform is current by then.
    QTimer::singleShot(
        kServiceLifetimeMs, QCoreApplication::instance(), [platform, handle] { platform->unregisterService(handle); });
}
