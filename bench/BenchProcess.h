#pragma once

// CPU time, latency, thread and memory figures shared by the benchmarks that measure a whole pipeline against a tool
// doing the same work in a process of its own.
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

inline double cpuMs(const rusage& usage)
{
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

inline double processCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return cpuMs(usage);
}

inline double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * values.size()))];
}

// The middle value, or the mean of the two middle ones; 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Runs the program found on PATH to its end; the CPU it used, or 0 when it could not be started.
inline double childCpuMs(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return 0;
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    return cpuMs(usage);
}

struct ThreadCpu
{
    std::string name;
    double ms = 0;
};

// CPU of each live thread of this process by thread id, from /proc/self/task/*/stat.
inline std::map<int, ThreadCpu> threadCpuMs()
{
    std::map<int, ThreadCpu> threads;
    const double msPerTick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return threads;
    }
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream file(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string line;
        std::getline(file, line);
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            continue;
        }
        // After the name: state, then fields 4 to 13, then utime and stime.
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        for (int i = 0; i < 11; ++i) {
            rest >> field;
        }
        double utime = 0;
        double stime = 0;
        rest >> utime >> stime;
        threads[std::atoi(entry->d_name)]
            = ThreadCpu { line.substr(open + 1, close - open - 1), (utime + stime) * msPerTick };
    }
    closedir(tasks);
    return threads;
}

// CPU per thread name between two snapshots; threads that ended in between are not seen.
inline std::map<std::string, double> cpuByThreadName(
    const std::map<int, ThreadCpu>& before, const std::map<int, ThreadCpu>& after)
{
    std::map<std::string, double> byName;
    for (const auto& [tid, now] : after) {
        const auto was = before.find(tid);
        byName[now.name] += now.ms - (was != before.end() && was->second.name == now.name ? was->second.ms : 0.0);
    }
    return byName;
}

inline int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            count += entry->d_name[0] != '.';
        }
        closedir(tasks);
    }
    return count;
}

// A "Name:   value kB" line of a /proc file, in MiB; 0 when absent.
inline double procMiB(const char* path, const std::string& name)
{
    std::ifstream file(path);
    std::string line;
    double total = 0;
    while (std::getline(file, line)) {
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            total += std::atof(line.c_str() + name.size() + 1) / 1024.0;
        }
    }
    return total;
}

inline double rssMiB()
{
    return procMiB("/proc/self/status", "VmRSS");
}

// Resident anonymous memory (heaps, stacks, the renderer's buffers): what the process made, not mapped files.
inline double anonymousMiB()
{
    return procMiB("/proc/self/status", "RssAnon");
}

inline int openFiles()
{
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(fds)) {
            count += entry->d_name[0] != '.';
        }
        closedir(fds);
    }
    return count - 1; // the listing's own descriptor
}

} // namespace bench
