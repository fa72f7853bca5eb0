/*
 * Answers the consent questions on an X11 desktop. Test overrides read through ProgramEnvironment
 * come first. Without one, screen capture depends on whether an X display opens, and camera and
 * microphone default to authorised. A microphone request is answered at once, on the calling
 * thread. Local-network probes and service announcements only log and hand out ids from the shared
 * atomic counter m_nextId.
 */
#include "platform/permission/linux/LinuxPermissionPlatform.h"

#include "platform/ProgramEnvironment.h"

#include <QByteArray>
#include <QDebug>
#include <QtGlobal>
#include <X11/Xlib.h>

namespace {

QByteArray variable(const char* name)
{
    const auto set = ProgramEnvironment::value(name);
    return set ? QByteArray::fromStdString(*set) : QByteArray();
}

int statusFromEnvironment(const char* name)
{
    bool ok = false;
    // Base 0 accepts "3" as well as "0x3". An unset, non-numeric or out-of-range value such as "7"
    // falls through to Authorized.
    const int status = variable(name).toInt(&ok, 0);
    if (ok && status >= IPermissionPlatform::NotDetermined && status <= IPermissionPlatform::Authorized) {
        return status;
    }
    return IPermissionPlatform::Authorized;
}

} // namespace

bool LinuxPermissionPlatform::screenCaptureAllowed()
{
    const QByteArray forced = variable(kScreenCaptureVariable);
    if (forced == "denied") {
        return false;
    }
    if (forced == "granted") {
        return true;
    }
    // What the grabber needs is a display it can open.
    const auto name = ProgramEnvironment::value("DISPLAY");
    // With no DISPLAY in ProgramEnvironment, a null name lets Xlib choose its default display.
    Display* display = XOpenDisplay(name ? name->c_str() : nullptr);
    if (!display) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

bool LinuxPermissionPlatform::requestScreenCapture()
{
    return screenCaptureAllowed();
}

int LinuxPermissionPlatform::cameraStatus()
{
    return statusFromEnvironment(kCameraStatusVariable);
}

int LinuxPermissionPlatform::microphoneStatus()
{
    return statusFromEnvironment(kMicrophoneStatusVariable);
}

void LinuxPermissionPlatform::requestMicrophoneAccess(std::function<void(bool granted)> done)
{
    if (done) {
        // Any value other than "denied", unset included, grants access; `done` runs before this
        // returns.
        done(variable(kMicrophoneAnswerVariable) != "denied");
    }
}

int LinuxPermissionPlatform::startLocalNetworkProbe(const QString& host, const QString& port, ProbeStateHandler)
{
    // Nothing guards the local network here, so there is nothing to provoke.
    qDebug() << "local network probe to" << host << port << "not needed on this system";
    // Probe ids and service handles come from the one counter, so the two never share a number.
    return m_nextId++;
}

void LinuxPermissionPlatform::cancelLocalNetworkProbe(int) { }

int LinuxPermissionPlatform::registerService(const QString& name, const QString& type, quint16 port, int* handle)
{
    qDebug() << "service announcement" << name << type << port << "not needed on this system";
    // A null `handle` is allowed: success is still reported, and no id is used up.
    if (handle) {
        *handle = m_nextId++;
    }
    return 0;
}

void LinuxPermissionPlatform::unregisterService(int handle)
{
    qDebug() << "service announcement" << handle << "withdrawn";
}
