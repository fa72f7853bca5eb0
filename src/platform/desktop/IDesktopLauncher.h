#pragma once

// What the desktop does for us: open an address in the user's browser and start a program that outlives us.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QObject;

class IDesktopLauncher
{
public:
    virtual ~IDesktopLauncher() = default;

    // True when the desktop accepted the address.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows a local folder in the user's file manager without waiting for it. `done` runs later on the caller's
    // thread, while `context` lives, with false when the opener did not start or reported a failure.
    virtual void openFolder(const QUrl& folder, QObject* context, std::function<void(bool opened)> done)
    {
        Q_UNUSED(context);
        done(openUrl(folder));
    }
    // Starts `program` with `arguments` as they are (no shell) in `folder`, detached from this process;
    // true once it really started.
    virtual bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) = 0;
};
