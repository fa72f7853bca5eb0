#pragma once

#include "cast/mirror/IMirroResponseListener.h"

#include <QObject>

// Receivers' answers to this computer's mirror and share requests, as queued signals.
class MirroResponseListener : public QObject, public IMirroResponseListener
{
    Q_OBJECT
public:
    MirroResponseListener();

    void onResponseMirro(bool ok) override;
    void onResponseShareItems(bool ok) override;

signals:
    void signOnResponseMirro(bool isPermitted);
    void signOnResponseShareItems(bool isPermitted);
};
