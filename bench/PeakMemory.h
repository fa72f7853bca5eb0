#pragma once

// How far a piece of work raises this process's resident memory above where it stood.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>

namespace bench {

// A field of /proc/self/status, in KiB.
inline long long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atoll(line.c_str() + prefix.size());
        }
    }
    return 0;
}

// What earlier work freed goes back to the system and the high-water mark is set back to the current size; the
// mark is read after `work`.
inline double peakGrowthMiB(const std::function<void()>& work)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long before = statusKb("VmRSS");
    work();
    return double(statusKb("VmHWM") - before) / 1024.0;
}

} // namespace bench
