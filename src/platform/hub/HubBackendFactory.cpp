#include "platform/hub/HubBackendFactory.h"

#include "platform/hub/record/RecordingHub.h"
#include "platform/hub/sim/SimHub.h"

#include <cstdio>
#include <cstdlib>

std::shared_ptr<HubBackend> HubBackendFactory::create(const std::string& name)
{
    if (name == "record") {
        return std::make_shared<RecordingHub>();
    }
    if (name == "sim") {
        return std::make_shared<SimHub>();
    }
    std::fprintf(stderr, "%s: unknown hub backend \"%s\", using \"%s\"\n", kEnvironmentVariable, name.c_str(),
        defaultName().c_str());
    return create(defaultName());
}

std::shared_ptr<HubBackend> HubBackendFactory::createFromEnvironment()
{
    const char* name = std::getenv(kEnvironmentVariable);
    return create(name && *name ? std::string(name) : defaultName());
}

std::string HubBackendFactory::defaultName()
{
    return "sim";
}
