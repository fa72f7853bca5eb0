#pragma once

#include <string>

// Writes inbound texts of one module: `const Envelope device("device"); device("add", R"({"deviceId":"d1"})")`.
class Envelope
{
public:
    explicit Envelope(std::string address)
        : address_(std::move(address))
    {
    }

    // The data text is inserted as it stands, so tests can send any JSON value, well-formed or not.
    std::string operator()(const std::string& action, const std::string& data) const;

private:
    std::string address_;
};
