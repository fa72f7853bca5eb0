#pragma once

#include "platform/desktop/IDesktopLauncher.h"

// Qt's desktop services (xdg-open with the encoded address as one argument) and detached processes that
// inherit our environment unchanged. Folders are opened by running xdg-open ourselves: Qt reports success as
// soon as the opener starts, even when it then finds no file manager.
class LinuxDesktopLauncher : public IDesktopLauncher
{
public:
    static constexpr const char* kOpener = "xdg-open";

    bool openUrl(const QUrl& url) override;
    void openFolder(const QUrl& folder, QObject* context, std::function<void(bool opened)> done) override;
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override;
};
