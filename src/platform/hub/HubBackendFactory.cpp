#include "platform/hub/HubBackendFactory.h"

#include <cstdlib>
#include <cstdio>

#include "platform/hub/RecordingHub.h"

std::shared_ptr<HubBackend> HubBackendFactory::create(const std::string& name)
{
    if (name == "record") {
        return std::make_shared<RecordingHub>();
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
    return "record";
}
