/*
 * Forwards each discovered device as the onSearched signal; the constructor registers
 * SearchedDevice's meta type so it can travel over queued connections.
 */
#include "shell/adaptors/deviceSearchedListener.h"

deviceSearchedListener::deviceSearchedListener()
    : QObject(nullptr)
{
    SearchedDevice::registerMetaType();
}

deviceSearchedListener::~deviceSearchedListener()
{
    release();
}

void deviceSearchedListener::release() { }

void deviceSearchedListener::onDeviceSearched(SearchedDevice device)
{
    emit onSearched(device);
}
