/*
 * Keeps the pending-update record as an INI file in the folder of ConfigManager's settings file,
 * with text encoded through SettingsIniCodec. load reads whatever keys exist, save writes all
 * three and reports whether they reached disk, and isValid decides whether the record is still
 * worth offering by comparing its version with the running program's and checking that its file
 * exists.
 */
#include "update/UpdateRecord.h"

#include "services/ConfigManager.h"
#include "services/SettingsIniCodec.h"
#include "update/AppVersion.h"
#include "update/VersionCompare.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kFileName = "senderUpdate_config.ini";
const char* const kVersionKey = "version";
const char* const kFilePathKey = "filePath";
const char* const kForceKey = "isForceUpdate";

} // namespace

QString UpdateRecord::path()
{
    return QFileInfo(ConfigManager::instance()->settingInfoPath()).dir().filePath(kFileName);
}

UpdateRecord UpdateRecord::load()
{
    QSettings settings(path(), QSettings::IniFormat);
    settings.setIniCodec(SettingsIniCodec::instance());
    UpdateRecord record;
    record.version = settings.value(kVersionKey).toString();
    record.filePath = settings.value(kFilePathKey).toString();
    record.isForceUpdate = settings.value(kForceKey).toBool();
    return record;
}

bool UpdateRecord::save() const
{
    // Creates the settings folder first, so the file can be written on a first run.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QSettings settings(path(), QSettings::IniFormat);
    settings.setIniCodec(SettingsIniCodec::instance());
    settings.setValue(kVersionKey, version);
    settings.setValue(kFilePathKey, filePath);
    settings.setValue(kForceKey, isForceUpdate);
    // Writes now rather than at destruction, so status() reflects this write.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning() << "Could not write" << path();
        return false;
    }
    return true;
}

bool UpdateRecord::isValid() const
{
    // A record equal to the running version, for example "2.0.1" against "2.0.1", is not newer and
    // is refused without a log, as is an empty path.
    if (!isNewer(version, AppVersion::current()) || filePath.isEmpty()) {
        return false;
    }
    if (!QFileInfo(filePath).isFile()) {
        qWarning() << "File does not exist:" << filePath;
        return false;
    }
    return true;
}
