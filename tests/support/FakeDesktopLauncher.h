#pragma once

// Records the addresses opened and the programs started instead of asking the desktop; a test chooses
// whether a start succeeds.
#include "platform/desktop/IDesktopLauncher.h"

#include <QList>
#include <functional>
#include <memory>

class FakeDesktopLauncher : public IDesktopLauncher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString folder;
    };

    // Installs a fresh fake and returns it; uninstall() puts the system's back.
    static std::shared_ptr<FakeDesktopLauncher> install();
    static void uninstall();

    bool startSucceeds = true;
    QList<QUrl> openedUrls;
    QList<Start> starts;
    // Runs at each start, before it is recorded: what the world looks like at that moment.
    std::function<void(const Start&)> onStart;

    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override;
};
