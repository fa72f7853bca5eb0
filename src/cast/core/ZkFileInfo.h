#pragma once

#include <string>

// One shared file entry; its JSON members are written in this order.
struct ZkFileInfo
{
    std::string id;
    std::string url;
    std::string name;
};
