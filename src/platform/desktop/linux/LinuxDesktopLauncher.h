#pragma once

#include "platform/desktop/IDesktopLauncher.h"

// Qt's desktop services (xdg-open with the encoded address as one argument) and detached processes that
// inherit our environment unchanged.
class LinuxDesktopLauncher : public IDesktopLauncher
{
public:
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override;
};
