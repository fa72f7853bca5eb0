#pragma once

// The environment variables the program looks up itself (its own OSTREVA_* ones, and DISPLAY and PATH where it
// reads them directly) are read through here. A process may stand in for one with a value of its own: the real
// environment must not change once threads run (a getenv on another thread may read freed memory), so tests
// give their values here instead. Without a stand-in every read is the environment's, as documented.
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class ProgramEnvironment
{
public:
    // The stand-in when there is one, else the environment's value; std::nullopt when unset.
    static std::optional<std::string> value(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(state().lock);
        const auto found = state().standIns.find(name);
        if (found != state().standIns.end()) {
            return found->second;
        }
        const char* real = std::getenv(name.c_str());
        return real ? std::optional<std::string>(real) : std::nullopt;
    }

    // From now on `name` reads as `standIn`; std::nullopt reads as unset.
    static void standIn(const std::string& name, std::optional<std::string> standIn)
    {
        std::lock_guard<std::mutex> guard(state().lock);
        state().standIns[name] = std::move(standIn);
    }

    // The environment decides again.
    static void withdraw(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(state().lock);
        state().standIns.erase(name);
    }

    static bool hasStandIn(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(state().lock);
        return state().standIns.count(name) != 0;
    }

private:
    struct State
    {
        std::mutex lock;
        std::map<std::string, std::optional<std::string>> standIns;
    };
    static State& state()
    {
        static State instance;
        return instance;
    }
};
