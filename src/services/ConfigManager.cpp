/*
 * Keeps two INI stores under the application's configuration folder: the saved receivers, written
 * as numbered groups, and three user settings that are mirrored in member fields. Both QSettings
 * objects are created once by the constructor of the single instance and use the same codec. Every
 * write is followed by sync(), and every read starts with sync(), so values saved by another
 * process in the meantime are seen. The device name is passed through cutDeviceName() before it is
 * stored or returned.
 */
#include "services/ConfigManager.h"

#include "services/SettingsIniCodec.h"
#include "services/Utils.h"

#include <QDir>
#include <QHostInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char* const kConfigFolder = "Ostreva/config";
const char* const kDevicesFile = "Ostreva/config/DevicesInfo.ini";
const char* const kSettingsFile = "Ostreva/config/SettingInfo.ini";
// Filled with the zero-based position of a receiver, giving "Device0", "Device1" and so on;
// loadDevices() depends on these numbers having no gaps.
const char* const kDeviceGroup = "Device%1";

const char* const kDeviceNameKey = "DeviceName";
const char* const kLanguageKey = "Language";
const char* const kInvitationKey = "Invitation";

const char* const kNameKey = "Name";
const char* const kIpKey = "Ip";
const char* const kPortKey = "Port";
const char* const kProtolKey = "Protol";
const char* const kRemarkKey = "Remark";
const char* const kSnKey = "Sn";

QString configRoot()
{
    // Qt's per-application configuration folder; the folder made in the constructor and both file
    // paths are resolved against it.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string toStd(const QVariant& value)
{
    return value.toString().toStdString();
}

// Accepts either a LanguageType held in the variant or anything that converts to an integer. For
// example, QVariant::fromValue(LanguageType::Chinese) and QVariant("2") both give 2.
int languageOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<LanguageType>()) {
        return int(value.value<LanguageType>());
    }
    return value.toInt();
}

} // namespace

ConfigManager* ConfigManager::instance()
{
    // A function-local static, built on the first call and destroyed at program exit, so every
    // caller gets the same two stores.
    static ConfigManager manager;
    return &manager;
}

ConfigManager::ConfigManager()
    : QObject(nullptr)
    , m_deviceName(cutDeviceName(QHostInfo::localHostName()))
{
    // Creates the nested folder that both files are placed in.
    QDir(configRoot()).mkpath(kConfigFolder);
    m_devices = std::make_unique<QSettings>(devicesInfoPath(), QSettings::IniFormat);
    m_devices->setIniCodec(SettingsIniCodec::instance());
    m_settings = std::make_unique<QSettings>(settingInfoPath(), QSettings::IniFormat);
    // Both stores are given the same codec instance.
    m_settings->setIniCodec(SettingsIniCodec::instance());
}

ConfigManager::~ConfigManager() = default;

QString ConfigManager::devicesInfoPath() const
{
    return QDir(configRoot()).filePath(kDevicesFile);
}

QString ConfigManager::settingInfoPath() const
{
    return QDir(configRoot()).filePath(kSettingsFile);
}

void ConfigManager::addDevice(const QList<SearchedDevice>& devices)
{
    // Clearing first means a shorter list leaves no stale groups behind. Without it, saving two
    // receivers after three would keep "Device2", and loadDevices() would still return three.
    m_devices->clear();
    for (int i = 0; i < devices.size(); ++i) {
        const SearchedDevice& device = devices.at(i);
        m_devices->beginGroup(QString(kDeviceGroup).arg(i));
        m_devices->setValue(kNameKey, fromStd(device.name));
        m_devices->setValue(kIpKey, fromStd(device.ip));
        m_devices->setValue(kPortKey, device.port);
        m_devices->setValue(kProtolKey, fromStd(device.protol));
        m_devices->setValue(kRemarkKey, fromStd(device.remark));
        m_devices->setValue(kSnKey, fromStd(device.sn));
        m_devices->endGroup();
    }
    // Writes the new list to disk at once, so another instance reading it sees the change.
    m_devices->sync();
}

QList<SearchedDevice> ConfigManager::loadDevices()
{
    // Picks up what another instance of the program saved meanwhile.
    m_devices->sync();
    QList<SearchedDevice> devices;
    // Counts upward until the first index that has no "Ip" key. A group missing that key hides
    // every group numbered after it.
    for (int i = 0;; ++i) {
        const QString group = QString(kDeviceGroup).arg(i);
        if (!m_devices->contains(group + "/" + kIpKey)) {
            break;
        }
        m_devices->beginGroup(group);
        SearchedDevice device;
        device.name = toStd(m_devices->value(kNameKey));
        device.ip = toStd(m_devices->value(kIpKey));
        // A missing or non-numeric port reads as 0.
        device.port = m_devices->value(kPortKey).toInt();
        device.protol = toStd(m_devices->value(kProtolKey));
        device.remark = toStd(m_devices->value(kRemarkKey));
        device.sn = toStd(m_devices->value(kSnKey));
        m_devices->endGroup();
        devices.append(device);
    }
    return devices;
}

void ConfigManager::clearDevices()
{
    m_devices->clear();
    m_devices->sync();
}

// Each handled key updates its member field first and then the store. Any other key returns before
// sync(), so nothing is written.
void ConfigManager::setValue(SettingKey key, const QVariant& value)
{
    switch (key) {
    case SettingKey::DeviceName:
        // The name is cut before storing, so the file never holds more than kDeviceNameLength
        // UTF-16 units.
        m_deviceName = cutDeviceName(value.toString());
        m_settings->setValue(kDeviceNameKey, m_deviceName);
        break;
    case SettingKey::Language:
        m_language = languageOf(value);
        m_settings->setValue(kLanguageKey, m_language);
        break;
    case SettingKey::Invitation:
        m_invitation = value.toBool();
        m_settings->setValue(kInvitationKey, m_invitation);
        break;
    default:
        return;
    }
    m_settings->sync();
}

QVariant ConfigManager::getValue(SettingKey key)
{
    // Syncing before reading lets values saved by another process reach the fields that the cases
    // below reload.
    m_settings->sync();
    switch (key) {
    case SettingKey::DeviceName:
        readDeviceName();
        return m_deviceName;
    case SettingKey::Language:
        readLanguage();
        // Returned as a LanguageType even when the stored integer matches no enumerator.
        return QVariant::fromValue(LanguageType(m_language));
    case SettingKey::Invitation:
        readInvitation();
        return m_invitation;
    }
    // Reached only for keys the switch does not handle; the caller gets an invalid QVariant.
    return QVariant();
}

void ConfigManager::WriteSettingInfo()
{
    // Stores the current fields as they stand. If nothing has been read or set yet, these are the
    // defaults: the cut host name, English and true.
    m_settings->setValue(kDeviceNameKey, m_deviceName);
    m_settings->setValue(kLanguageKey, m_language);
    m_settings->setValue(kInvitationKey, m_invitation);
    m_settings->sync();
}

void ConfigManager::ReadSettingInfo()
{
    // Picks up what other processes saved before reloading all three fields.
    m_settings->sync();
    readDeviceName();
    readLanguage();
    readInvitation();
}

QString ConfigManager::generateShortId()
{
    return Utils::generateShortId();
}

QString ConfigManager::cutDeviceName(const QString& name)
{
    // A 17-unit name is cut to 16. If unit 16 is the first half of a surrogate pair, it is dropped
    // too, leaving 15 units, so no character is split.
    QString cut = name.left(kDeviceNameLength);
    if (cut.size() == kDeviceNameLength && cut.at(kDeviceNameLength - 1).isHighSurrogate()) {
        cut.chop(1);
    }
    return cut;
}

void ConfigManager::readDeviceName()
{
    // With no name stored the computer announces its host name, never an empty one.
    const QString stored = cutDeviceName(m_settings->value(kDeviceNameKey).toString());
    m_deviceName = stored.isEmpty() ? cutDeviceName(QHostInfo::localHostName()) : stored;
}

void ConfigManager::readLanguage()
{
    // A missing key reads as 0, which is LanguageType::English.
    m_language = m_settings->value(kLanguageKey).toInt();
}

void ConfigManager::readInvitation()
{
    // A missing key reads as false, even though the field starts out as true.
    m_invitation = m_settings->value(kInvitationKey).toBool();
}
