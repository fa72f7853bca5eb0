#pragma once

#include <string>

// One image offered to or by a receiver; written to JSON as {"id","url","name"}.
struct image
{
    std::string id;
    std::string url;
    std::string name;
};
