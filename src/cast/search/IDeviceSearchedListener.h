#pragma once

#include "cast/search/SearchedDevice.h"

// The application's view of discovery; each listener gets its own copy of every result.
class IDeviceSearchedListener
{
public:
    virtual ~IDeviceSearchedListener() = default;
    virtual void release() = 0;
    virtual void onDeviceSearched(SearchedDevice device) = 0;
};
