/*
 * Records consent requests, local network probes and service registrations for tests. Probes and
 * services take ids from one counter, so their ids never collide. A probe's handler is kept, not
 * called, until a test calls report().
 */
#include "support/FakePermissionPlatform.h"

#include "platform/PlatformLayer.h"

std::shared_ptr<FakePermissionPlatform> FakePermissionPlatform::install()
{
    auto fake = std::make_shared<FakePermissionPlatform>();
    PlatformLayer::setPermissions(fake);
    return fake;
}

void FakePermissionPlatform::uninstall()
{
    PlatformLayer::setPermissions(nullptr);
}

void FakePermissionPlatform::report(int probeId, ProbeState state)
{
    ProbeStateHandler handler;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The handler is copied under the lock and called after the lock is released, so a handler
        // that calls back into the fake does not block on m_lock. An unknown id throws
        // std::out_of_range.
        handler = m_probes.at(probeId).handler;
    }
    handler(probeId, state);
}

FakePermissionPlatform::Probe FakePermissionPlatform::probe(int probeId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_probes.at(probeId);
}

std::vector<FakePermissionPlatform::Service> FakePermissionPlatform::services() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_services;
}

bool FakePermissionPlatform::requestScreenCapture()
{
    ++m_screenRequests;
    return screenAllowed;
}

void FakePermissionPlatform::requestMicrophoneAccess(std::function<void(bool granted)> done)
{
    // Answers at once, on the calling thread, with microphoneAnswer.
    done(microphoneAnswer);
}

int FakePermissionPlatform::startLocalNetworkProbe(const QString& host, const QString& port, ProbeStateHandler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int id = m_nextId++;
    m_probes[id] = Probe { host, port, std::move(handler), 0 };
    return id;
}

void FakePermissionPlatform::cancelLocalNetworkProbe(int probeId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Counts cancels and keeps the probe, so repeated cancels stay visible. An unknown id throws.
    ++m_probes.at(probeId).cancels;
}

int FakePermissionPlatform::registerService(const QString& name, const QString& type, quint16 port, int* handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A nonzero error returns before *handle is set or any service is recorded.
    if (registrationError != 0) {
        return registrationError;
    }
    const int id = m_nextId++;
    m_services.push_back(Service { name, type, port, id, false });
    *handle = id;
    return 0;
}

void FakePermissionPlatform::unregisterService(int handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (Service& service : m_services) {
        if (service.handle == handle) {
            // Marked rather than erased, so a test still sees it. A handle that is not found
            // changes nothing.
            service.withdrawn = true;
        }
    }
}
