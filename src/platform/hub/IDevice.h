#pragma once

#include <memory>

// Base of every hub device object; devices are always owned by shared pointers.
class IDevice : public std::enable_shared_from_this<IDevice>
{
public:
    virtual ~IDevice() = default;
};
