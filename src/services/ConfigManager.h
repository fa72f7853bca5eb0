#pragma once

// What the application remembers between runs: the saved receivers ("DevicesInfo.ini") and the user
// settings ("SettingInfo.ini"), both in the user's configuration folder. Main thread only.
#include "cast/search/SearchedDevice.h"
#include "services/LanguageType.h"
#include "services/SettingKey.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

class ConfigManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDeviceNameLength = 16;

    static ConfigManager* instance();

    QString devicesInfoPath() const;
    QString settingInfoPath() const;

    // Replaces the saved receivers with `devices`, in that order.
    void addDevice(const QList<SearchedDevice>& devices);
    QList<SearchedDevice> loadDevices();
    void clearDevices();

    void setValue(SettingKey key, const QVariant& value);
    QVariant getValue(SettingKey key);
    void WriteSettingInfo();
    void ReadSettingInfo();

    static QString generateShortId();
    // At most kDeviceNameLength UTF-16 units, never ending inside a surrogate pair.
    static QString cutDeviceName(const QString& name);

private:
    ConfigManager();
    ~ConfigManager() override;

    void readDeviceName();
    void readLanguage();
    void readInvitation();

    std::unique_ptr<QSettings> m_devices;
    std::unique_ptr<QSettings> m_settings;
    QString m_deviceName;
    int m_language = int(LanguageType::English);
    bool m_invitation = true;
};
