#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

// Points the user's home (and so the desktop) at a temporary folder for the life of the object.
class DesktopSandbox
{
public:
    DesktopSandbox()
        : oldHome_(qgetenv("HOME"))
        , oldConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    }
    ~DesktopSandbox()
    {
        qputenv("HOME", oldHome_);
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    QDir screenshots() const { return QDir(home_.path() + "/Desktop/ScreenShot"); }

private:
    QTemporaryDir home_;
    QByteArray oldHome_;
    QByteArray oldConfig_;
};
