#pragma once

// Makes sure the virtual camera is there when the virtual devices page is built: lists the cameras, and when
// none is the virtual one registers its driver libraries. Every step is a debug record: where no driver ships,
// a failed start is the expected outcome.
#include <QString>

class IVirtualCamera;

class VirtualCameraSetup
{
public:
    static constexpr int kRegistrationTimeoutMs = 30000;

    // With the platform's camera and the running program's folder.
    static void ensureInstalled();
    static void ensureInstalled(IVirtualCamera& camera, const QString& programFolder);
};
