/*
 * Declares the permission fake. Public fields choose the answers to consent checks and
 * registration. The probes and services the code under test created are kept under m_lock for
 * tests to read back.
 */
#pragma once

// Consent answers chosen by the test; records every probe and service announcement.
#include "platform/permission/IPermissionPlatform.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class FakePermissionPlatform : public IPermissionPlatform
{
public:
    // Added for each successful registerService. Its handle is the id given back through the
    // pointer, and withdrawn is set by unregisterService.
    struct Service
    {
        QString name;
        QString type;
        quint16 port = 0;
        int handle = 0;
        bool withdrawn = false;
    };
    // Kept from startLocalNetworkProbe so report() can call handler later. cancels counts each
    // cancelLocalNetworkProbe call for this id.
    struct Probe
    {
        QString host;
        QString port;
        ProbeStateHandler handler;
        int cancels = 0;
    };

    static std::shared_ptr<FakePermissionPlatform> install();
    static void uninstall();

    bool screenAllowed = true;
    int cameraAuthorization = Authorized;
    int microphoneAuthorization = Authorized;
    bool microphoneAnswer = true;
    // Zero lets registration succeed; any other value is returned unchanged as the result.
    int registrationError = 0;

    // Calls a probe's handler as the system would.
    void report(int probeId, ProbeState state);
    // Returns a copy of the probe taken under the lock, and throws for an id that was never
    // started.
    Probe probe(int probeId) const;
    std::vector<Service> services() const;
    int screenRequests() const { return m_screenRequests; }

    bool screenCaptureAllowed() override { return screenAllowed; }
    bool requestScreenCapture() override;
    int cameraStatus() override { return cameraAuthorization; }
    int microphoneStatus() override { return microphoneAuthorization; }
    void requestMicrophoneAccess(std::function<void(bool granted)> done) override;
    int startLocalNetworkProbe(const QString& host, const QString& port, ProbeStateHandler handler) override;
    void cancelLocalNetworkProbe(int probeId) override;
    int registerService(const QString& name, const QString& type, quint16 port, int* handle) override;
    void unregisterService(int handle) override;

private:
    mutable std::mutex m_lock;
    std::map<int, Probe> m_probes;
    std::vector<Service> m_services;
    // Probes and services share this counter. It starts at 1, so 0 is never a valid id.
    int m_nextId = 1;
    int m_screenRequests = 0;
};
