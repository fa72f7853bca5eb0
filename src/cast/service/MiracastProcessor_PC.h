#pragma once

#include <string>

// Send-only: configures and stops the hub library's Miracast service.
class MiracastProcessor_PC
{
public:
    void init() { }
    void release() { }
    void setName(std::string name);
    void stopMirracast();
};
