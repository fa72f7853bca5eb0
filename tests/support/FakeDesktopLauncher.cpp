/*
 * Installs a launcher fake into PlatformLayer that records each URL opened and each detached
 * start, and answers starts with startSucceeds.
 */
#include "support/FakeDesktopLauncher.h"

#include "platform/PlatformLayer.h"

std::shared_ptr<FakeDesktopLauncher> FakeDesktopLauncher::install()
{
    auto fake = std::make_shared<FakeDesktopLauncher>();
    PlatformLayer::setDesktop(fake);
    return fake;
}

void FakeDesktopLauncher::uninstall()
{
    PlatformLayer::setDesktop(nullptr);
}

bool FakeDesktopLauncher::openUrl(const QUrl& url)
{
    openedUrls.append(url);
    return true;
}

bool FakeDesktopLauncher::startDetached(const QString& program, const QStringList& arguments, const QString& folder)
{
    const Start start { program, arguments, folder };
    // onStart runs before the append, so during the hook starts does not yet hold the current
    // start.
    if (onStart) {
        onStart(start);
    }
    starts.append(start);
    return startSucceeds;
}
