#pragma once

// What the desktop does for us: open an address in the user's browser and start a program that outlives us.
#include <QString>
#include <QStringList>
#include <QUrl>

class IDesktopLauncher
{
public:
    virtual ~IDesktopLauncher() = default;

    // True when the desktop accepted the address.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts `program` with `arguments` as they are (no shell) in `folder`, detached from this process;
    // true once it really started.
    virtual bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) = 0;
};
