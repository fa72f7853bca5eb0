#pragma once

#include <QString>
#include <functional>

// The system's consent checks for capture and for the local network.
class IPermissionPlatform
{
public:
    // Authorisation states of camera and microphone.
    enum AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    // States a local-network probe passes through.
    enum class ProbeState { Invalid = 0, Waiting = 1, Preparing = 2, Ready = 3, Failed = 4, Cancelled = 5 };
    using ProbeStateHandler = std::function<void(int probeId, ProbeState state)>;

    virtual ~IPermissionPlatform() = default;

    virtual bool screenCaptureAllowed() = 0;
    // May ask the user; answers whether capture is allowed now.
    virtual bool requestScreenCapture() = 0;
    virtual int cameraStatus() = 0;
    virtual int microphoneStatus() = 0;
    // Asks for microphone access; `done` may run on any thread.
    virtual void requestMicrophoneAccess(std::function<void(bool granted)> done) = 0;

    // A short connection attempt that makes the system ask for local-network access. Returns the probe's id;
    // the handler hears its states until it is cancelled.
    virtual int startLocalNetworkProbe(const QString& host, const QString& port, ProbeStateHandler handler) = 0;
    virtual void cancelLocalNetworkProbe(int probeId) = 0;

    // A short service announcement for the same purpose. Returns 0 and sets `handle` on success, else an
    // error code.
    virtual int registerService(const QString& name, const QString& type, quint16 port, int* handle) = 0;
    virtual void unregisterService(int handle) = 0;
};
