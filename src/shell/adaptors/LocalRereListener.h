#pragma once

#include "cast/localcast/IZkLocalRereListener.h"

#include <QObject>

// Whether this computer may show the receiver's screen, as a queued signal.
class LocalRereListener : public QObject, public IZkLocalRereListener
{
    Q_OBJECT
public:
    LocalRereListener();

    void onCanView() override;
    void onCannotView() override;

signals:
    void signOnView(bool isPermitted);
};
