#pragma once

#include "cast/search/ZkDeviceBaseSearcher.h"

#include <string>

// Configured alongside the client searcher but never started or listened to.
class ZkGroupSearcher : public ZkDeviceBaseSearcher
{
public:
    static constexpr const char* kServiceType = "zk_group.tcp";

    std::string getServiceType() override;
};
