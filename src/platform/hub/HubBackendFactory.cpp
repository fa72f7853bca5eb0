/*
 * Maps a backend name to a new backend object. An unknown name is reported on stderr and replaced
 * by the default. createFromEnvironment treats an unset or empty variable as the default.
 */
#include "platform/hub/HubBackendFactory.h"

#include "platform/ProgramEnvironment.h"
#include "platform/hub/record/RecordingHub.h"
#include "platform/hub/sim/SimHub.h"

#include <cstdio>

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
    // defaultName() must stay one of the names matched above, or this call recurses without end.
    return create(defaultName());
}

std::shared_ptr<HubBackend> HubBackendFactory::createFromEnvironment()
{
    const auto name = ProgramEnvironment::value(kEnvironmentVariable);
    return create(name && !name->empty() ? *name : defaultName());
}

std::string HubBackendFactory::defaultName()
{
    return "sim";
}
