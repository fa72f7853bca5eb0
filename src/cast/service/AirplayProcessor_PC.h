#pragma once

#include <string>

// Send-only: configures the hub library's AirPlay service.
class AirplayProcessor_PC
{
public:
    void init() { }
    void release() { }
    void setName(const std::string& name);
};
