#pragma once

// Stands in for one of the program's own variables (ProgramEnvironment) for as long as it lives, and puts back
// what stood before. The real environment must not change once threads run.
#include "platform/ProgramEnvironment.h"

#include <optional>
#include <string>

class StandIn
{
public:
    // std::nullopt: the variable reads as unset.
    StandIn(std::string name, std::optional<std::string> value)
        : m_name(std::move(name))
        , m_had(ProgramEnvironment::hasStandIn(m_name))
        , m_previous(m_had ? ProgramEnvironment::value(m_name) : std::nullopt)
    {
        ProgramEnvironment::standIn(m_name, std::move(value));
    }
    ~StandIn()
    {
        if (m_had) {
            ProgramEnvironment::standIn(m_name, m_previous);
        } else {
            ProgramEnvironment::withdraw(m_name);
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    void set(std::optional<std::string> value) { ProgramEnvironment::standIn(m_name, std::move(value)); }

private:
    std::string m_name;
    bool m_had = false;
    std::optional<std::string> m_previous;
};
