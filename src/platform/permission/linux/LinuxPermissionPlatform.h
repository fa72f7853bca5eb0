#pragma once

#include "platform/permission/IPermissionPlatform.h"

#include <atomic>

// X has no consent prompts: screen capture is possible exactly when the X display can be opened, and
// camera and microphone need nobody's leave. Environment variables force the other answers for tests:
//   OSTREVA_SCREEN_CAPTURE      "granted" or "denied" instead of opening the display
//   OSTREVA_MICROPHONE_STATUS   0 to 3, the microphone's authorisation status
//   OSTREVA_MICROPHONE_ANSWER   "granted" or "denied", the answer to a microphone request
//   OSTREVA_CAMERA_STATUS       0 to 3, the camera's authorisation status
class LinuxPermissionPlatform : public IPermissionPlatform
{
public:
    static constexpr const char* kScreenCaptureVariable = "OSTREVA_SCREEN_CAPTURE";
    static constexpr const char* kMicrophoneStatusVariable = "OSTREVA_MICROPHONE_STATUS";
    static constexpr const char* kMicrophoneAnswerVariable = "OSTREVA_MICROPHONE_ANSWER";
    static constexpr const char* kCameraStatusVariable = "OSTREVA_CAMERA_STATUS";

    bool screenCaptureAllowed() override;
    bool requestScreenCapture() override;
    int cameraStatus() override;
    int microphoneStatus() override;
    void requestMicrophoneAccess(std::function<void(bool granted)> done) override;
    int startLocalNetworkProbe(const QString& host, const QString& port, ProbeStateHandler handler) override;
    void cancelLocalNetworkProbe(int probeId) override;
    int registerService(const QString& name, const QString& type, quint16 port, int* handle) override;
    void unregisterService(int handle) override;

private:
    std::atomic<int> m_nextId { 1 };
};
