#pragma once

#include <memory>
#include <string>

class HubBackend;

// Chooses the backend behind the hub device. Names: "record" (tests: records and injects) and "sim"
// (simulated receivers, the default). The environment variable OSTREVA_HUB names it; unset means the default.
class HubBackendFactory
{
public:
    static constexpr const char* kEnvironmentVariable = "OSTREVA_HUB";

    static std::shared_ptr<HubBackend> create(const std::string& name);
    static std::shared_ptr<HubBackend> createFromEnvironment();
    static std::string defaultName();
};
