#pragma once

// A benchmark main that prints, after Google Benchmark's own table, each figure beside its anchor and
// the ratio between them (both measured in the same run).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                cpuNs[run.benchmark_name()] = run.GetAdjustedCPUTime();
                realNs[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuNs;
    std::map<std::string, double> realNs;
};

// The 1, 5 and 15 minute load averages as the system reports them.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    file >> one >> five >> fifteen;
    return file ? one + " " + five + " " + fifteen : std::string("unknown");
}

// Google Benchmark's own table, then the program's own figures from `printTable`.
inline int runThenPrint(int& argc, char** argv, void (*printTable)())
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}

// pairs: {figure benchmark name, anchor benchmark name}
inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Times are in each benchmark's own unit; both sides of a pair share it.
    std::printf("\nload average: %s\n", loadAverage().c_str());
    std::printf("%-48s %-40s %14s %14s %8s\n", "figure", "anchor", "figure time", "anchor time", "ratio");
    for (const auto& [figure, anchor] : pairs) {
        auto f = reporter.realNs.find(figure);
        auto a = reporter.realNs.find(anchor);
        if (f == reporter.realNs.end() || a == reporter.realNs.end() || a->second <= 0) {
            continue;
        }
        std::printf("%-48s %-40s %14.1f %14.1f %8.2f\n", figure.c_str(), anchor.c_str(), f->second, a->second,
            f->second / a->second);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
