#pragma once

#include <string>

// The application's side of a code decode: the receiver's IPv4 address in dotted form.
class ISSIDOnDecodeListener
{
public:
    virtual void onDecode(const std::string& ip) = 0;

protected:
    ~ISSIDOnDecodeListener() = default;
};
