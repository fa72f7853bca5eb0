#pragma once

#include "cast/search/ZkDeviceBaseSearcher.h"

#include <string>

// Finds the receivers the application connects to.
class ZkClientSearcher : public ZkDeviceBaseSearcher
{
public:
    static constexpr const char* kServiceType = "_zkclient._tcp";

    std::string getServiceType() override;
};
