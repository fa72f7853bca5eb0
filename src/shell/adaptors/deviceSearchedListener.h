#pragma once

#include "cast/search/IDeviceSearchedListener.h"

#include <QObject>

// Discovery results as queued signals, in the order the searcher reports them.
class deviceSearchedListener : public QObject, public IDeviceSearchedListener
{
    Q_OBJECT
public:
    deviceSearchedListener();
    ~deviceSearchedListener() override;

    void release() override;
    void onDeviceSearched(SearchedDevice device) override;

signals:
    void onSearched(SearchedDevice device);
};
