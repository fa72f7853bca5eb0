#pragma once

#include "cast/ssid/ISSIDOnDecodeListener.h"

#include <QObject>
#include <string>

// A decoded receiver address, as a queued signal.
class SSIDOnDecodeListener : public QObject, public ISSIDOnDecodeListener
{
    Q_OBJECT
public:
    SSIDOnDecodeListener();

    void onDecode(const std::string& ip) override;

signals:
    void signOnDecode(std::string ip);
};
