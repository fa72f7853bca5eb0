/*
 * Manages the other route to an extended screen, a virtual-monitor driver worked by scripts, but
 * every operation ends in runScript, which returns false. Construction runs init, which stores the
 * driver folder beside the executable; checkDriver reports the driver present, so nothing is
 * installed. Opening, closing and the destructor's close all report failure without running
 * anything.
 */
#include "media/capture/extendScreenManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace {
constexpr const char* kMonitorsKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows "
                                     "NT\\CurrentVersion\\WUDF\\Services\\usbmmIdd\\Parameters\\Monitors";
constexpr const char* kAddScriptMissing = "add_device.bat not found!";
constexpr const char* kDeleteScriptMissing = "delete_device.bat not found!";
} // namespace

extendScreenManager::extendScreenManager(QObject* parent)
    : QObject(parent)
{
    init();
}

extendScreenManager::~extendScreenManager()
{
    closeExtendScreen();
}

bool extendScreenManager::openExtendScreen()
{
    return plugInMonitor();
}

bool extendScreenManager::closeExtendScreen()
{
    return plugOutMonitor();
}

void extendScreenManager::init()
{
    const bool driverPresent = checkDriver();
    // Stored only for the driverFolder() accessor.
    driverFolder_ = QCoreApplication::applicationDirPath() + QStringLiteral("/") + QLatin1String(kDriverFolderName);
    if (!driverPresent) {
        setDefaultMonitorResolution();
        installDriver();
    }
}

bool extendScreenManager::checkDriver()
{
    // The extended screen comes from the X server here; there is no driver to install.
    return true;
}

bool extendScreenManager::setDefaultMonitorResolution()
{
    qWarning() << "Default monitor resolution not stored:" << kMonitorsKey << "exists only on Windows";
    return false;
}

bool extendScreenManager::installDriver()
{
    return runScript(kAddScriptMissing);
}

bool extendScreenManager::plugInMonitor()
{
    if (!runScript(kAddScriptMissing)) {
        return false;
    }
    ExtendDisplaysModern();
    return true;
}

bool extendScreenManager::plugOutMonitor()
{
    return runScript(kDeleteScriptMissing);
}

void extendScreenManager::ExtendDisplaysModern()
{
    qWarning() << "SetDisplayConfig is only available on Windows";
}

// The caller chooses the warning: the add script's for install and plug-in, the delete script's
// for plug-out.
bool extendScreenManager::runScript(const char* missingWarning) const
{
    const QFileInfo script(scriptPath_);
    // No script path is ever set here: the missing script is normal on this system and not worth a record.
    if (scriptPath_.isEmpty()) {
        return false;
    }
    // A set path that is not a file logs the caller's warning; an existing file logs the execution
    // failure; both return false.
    if (!script.isFile()) {
        qWarning() << missingWarning;
        return false;
    }
    // A batch script cannot run here.
    qWarning() << "Failed to execute batch script!";
    return false;
}
