#pragma once

#include "cast/search/SearchedDevice.h"

#include <string>

// A searcher as the "mdns" processor sees it: the service type it wants and where its results go.
class IDeviceProcessorSearcherListener
{
public:
    virtual ~IDeviceProcessorSearcherListener() = default;
    virtual std::string getServiceType() = 0;
    virtual void onSearched(const SearchedDevice& device) = 0;
};
