/*
 * Describes where this system's loopback sound comes from: a PulseAudio or PipeWire monitor
 * source, matched by its suffix among Qt's audio inputs. There is no installer, so the guide can
 * only offer manual steps.
 */
#include "platform/capture/linux/PulseLoopbackSoundDriver.h"

#include <QAudioDeviceInfo>
#include <QDebug>
#include <QStandardPaths>

QString PulseLoopbackSoundDriver::deviceName() const
{
    // Only the suffix is returned, so any sink's monitor source matches rather than one fixed
    // device name.
    return QString::fromLatin1(kMonitorSuffix);
}

QStringList PulseLoopbackSoundDriver::inputDeviceNames() const
{
    QStringList names;
    for (const QAudioDeviceInfo& device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
        names << device.deviceName();
    }
    return names;
}

QString PulseLoopbackSoundDriver::installerResource() const
{
    return {};
}

QString PulseLoopbackSoundDriver::downloadFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

bool PulseLoopbackSoundDriver::runInstaller(const QString& path)
{
    // The monitor source comes with the sound server; there is nothing to start.
    qWarning() << "No installer is started on this system:" << path;
    return false;
}

QString PulseLoopbackSoundDriver::manualSteps() const
{
    // These hand-written steps are the only route offered here, since runInstaller always returns
    // false and installerResource is empty.
    return QStringLiteral("请按照以下步骤获取系统声音的录制设备：\n"
                          "1. 安装并启动 PulseAudio 或 PipeWire（pipewire-pulse）声音服务\n"
                          "2. 在终端运行「pactl list short sources」，确认列表中有以「.monitor」结尾的设备\n"
                          "3. 若没有输出设备，可运行「pactl load-module module-null-sink」添加一个\n"
                          "4. 完成后，重启本程序即可使用");
}
