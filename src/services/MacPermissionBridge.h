#pragma once

// The consent checks that capturing and reaching receivers need, called before every mirror request.
#include "platform/permission/IPermissionPlatform.h"

class MacPermissionBridge
{
public:
    // Any private address serves: only the attempt matters.
    static constexpr const char* kProbeHost = "192.168.1.1";
    static constexpr const char* kProbePort = "9000";
    static constexpr const char* kServiceName = "LocalNetworkPermissionHelper";
    static constexpr const char* kServiceType = "_http._tcp";
    static constexpr quint16 kServicePort = 8080;
    static constexpr int kServiceLifetimeMs = 10000;

    static bool hasScreenRecordingPermission();
    static bool requestScreenRecordingPermission();
    static int getCameraAuthorizationStatus();
    static int getMicAuthorizationStatus();
    static void checkMicrophonePermission();
    static void requestLocalNetworkPermission();
    static void startBonjourBroadcast();

    // How a local-network probe reacts to each state; cancelling ends the probe.
    static void onProbeState(IPermissionPlatform& platform, int probeId, IPermissionPlatform::ProbeState state);
};
