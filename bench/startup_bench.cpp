// Start-up cost of the application beside its anchor, a minimal Qt Widgets program (one main window with one
// label, the application's window flags and attributes), started alternately on the X display in DISPLAY: time
// from spawn to the main window's MapNotify, VmRSS and Pss 2 s after the map, and the main thread's wake-ups
// (voluntary context switches) over 10 s of idling once the connect page's search round is over. Prints the
// medians, the ratios to the anchor, the load average and the application's largest memory mappings.
//   startup_bench [--runs=N] [--app=PATH] [--anchor=PATH]   (Google Benchmark's --benchmark_* flags are ignored)
#include "BenchProcess.h"
#include "BenchWindow.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs per program unless --runs=N is given; main clamps the value to at least 1. With 7 runs each
// program's median is its fourth-smallest sample.
constexpr int kDefaultRuns = 7;
// Memory is read this long after the map, with the map time taken as spawn plus mapMs rather than
// the moment measure learns of it.
constexpr auto kSettleTime = std::chrono::seconds(2);
// Idle is counted after the connect page's search round (5 s from its start) has ended.
constexpr auto kIdleStart = std::chrono::seconds(6);
// Voluntary switches are counted over this window, from 6 s to 16 s after the map, then divided by
// its 10 s: for example, 20 switches give 2.0 per second, which still meets the goal because the
// test is <=.
constexpr auto kIdleWindow = std::chrono::seconds(10);
// Passed to startAndWaitForMainWindow; a program that maps no window within it ends the whole
// bench with exit code 1.
constexpr auto kMapTimeLimit = std::chrono::seconds(60);
// mappings() keeps only this many entries, the largest by Pss.
constexpr size_t kMappingsShown = 12;
// Time, RSS and PSS goals are ratios of the application's median to the anchor's median, met when
// the ratio is <= the goal; the wake-up goal is an absolute rate judged on the application alone.
constexpr double kGoalTimeRatio = 1.5;
constexpr double kGoalRssRatio = 1.3;
constexpr double kGoalPssRatio = 1.5;
constexpr double kGoalWakeUpsPerSecond = 2.0;

// One entry of /proc/<pid>/smaps, with sizes in KiB as the kernel reports them; a field missing
// from the entry stays 0.
struct Mapping
{
    std::string range;
    std::string name;
    long sizeKb = 0;
    long rssKb = 0;
    long pssKb = 0;
};

// One start of one program. Its fields keep their zero defaults unless the window mapped, and
// mappings is filled only on the application's last run.
struct Sample
{
    double mapMs = 0;
    long rssKb = 0;
    long pssKb = 0;
    double wakeUpsPerSecond = 0;
    int width = 0;
    int height = 0;
    std::vector<Mapping> mappings;
};

// One program: its label in the table, its path (made absolute in main), and one sample per run in
// run order.
struct Program
{
    std::string label;
    std::string path;
    std::vector<Sample> samples;
};

// Matches "field:" with the colon included, so a longer field name that merely starts with the
// same letters is not taken; atol skips the blanks and stops at " kB". Returns -1 when the process
// or the field is gone.
long statusFieldKb(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

// The main thread's voluntary context switches: each is one sleep of its event loop, so one wake-up.
long mainThreadWakeUps(pid_t pid)
{
    // The main thread's task id equals the process id, so its own status file is
    // task/<pid>/status.
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string field = "voluntary_ctxt_switches:";
    while (std::getline(in, line)) {
        if (line.compare(0, field.size(), field) == 0) {
            return std::atol(line.c_str() + field.size());
        }
    }
    return -1;
}

// The 1-, 5- and 15-minute averages, the first three fields of /proc/loadavg; empty strings if the
// file cannot be read.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// smaps_rollup sums all mappings. Lines such as "Pss_Anon:" start with "Pss_", not "Pss:", so only
// the total is taken; -1 if none is found.
long rollupPssKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 4, "Pss:") == 0) {
            return std::atol(line.c_str() + 4);
        }
    }
    return -1;
}

std::vector<Mapping> mappings(pid_t pid)
{
    std::vector<Mapping> all;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        // In smaps a header line such as "7f00-7f10 r-xp 00000000 08:01 123 /lib/x.so" has a space
        // before its first colon (the device), while a field line such as "Size:  4 kB" has the
        // colon first.
        const bool field = colon != std::string::npos && line.find(' ') > colon;
        if (!field) {
            // "start-end perms offset dev inode [name]"
            std::istringstream header(line);
            Mapping mapping;
            std::string perms, offset, device, inode;
            header >> mapping.range >> perms >> offset >> device >> inode;
            std::getline(header >> std::ws, mapping.name);
            if (mapping.name.empty()) {
                mapping.name = "[anonymous]";
            }
            all.push_back(mapping);
        } else if (!all.empty()) {
            const long kb = std::atol(line.c_str() + colon + 1);
            if (line.compare(0, colon, "Size") == 0) {
                all.back().sizeKb = kb;
            } else if (line.compare(0, colon, "Rss") == 0) {
                all.back().rssKb = kb;
            } else if (line.compare(0, colon, "Pss") == 0) {
                all.back().pssKb = kb;
            }
        }
    }
    // Sorted by Pss, largest first; std::sort is not stable, so the order of ties is unspecified.
    std::sort(all.begin(), all.end(), [](const Mapping& a, const Mapping& b) { return a.pssKb > b.pssKb; });
    if (all.size() > kMappingsShown) {
        all.resize(kMappingsShown);
    }
    return all;
}

// The last 2000 characters of the program's output, enough for the error message; empty if the
// file cannot be read.
std::string tailOf(const std::string& path)
{
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

// One start in a folder of its own (settings, log, lock and temporary files), so runs never meet.
bool measure(Display* display, const std::string& path, bool wantMappings, Sample& sample, std::string& error)
{
    // mkdtemp rewrites the XXXXXX in place, so folder then holds the real path.
    char folder[] = "/tmp/ostreva-startup-bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        error = "cannot make a temporary folder";
        return false;
    }
    const std::string work = folder;
    const std::string output = work + "/output.txt";
    // The config subfolder is handed over as the program's configuration home; the results of
    // these mkdir calls are not checked.
    mkdir((work + "/config").c_str(), 0700);
    mkdir((work + "/log").c_str(), 0700);

    const bench::WindowStart start
        = bench::startAndWaitForMainWindow(display, path, work, work + "/config", output, kMapTimeLimit);
    if (start.outcome == bench::WindowStart::Outcome::NotStarted) {
        error = "cannot start " + path + ": " + start.spawnError;
        return false;
    }
    // No early return: the error is kept, the process (if any) is stopped, the folder is removed,
    // and false comes back because the run did not map.
    if (start.outcome == bench::WindowStart::Outcome::Ended) {
        error = path + " ended before showing a window:\n" + tailOf(output);
    }
    const bool mapped = start.outcome == bench::WindowStart::Outcome::Mapped;
    const pid_t pid = start.pid;
    const Clock::time_point spawned = start.spawned;
    if (mapped) {
        sample.mapMs = start.mapMs;
        sample.width = start.width;
        sample.height = start.height;
        // The map instant is rebuilt from the spawn time and mapMs, converted from double
        // milliseconds into the clock's own duration.
        const Clock::time_point mapSeen = spawned
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(sample.mapMs));
        std::this_thread::sleep_until(mapSeen + kSettleTime);
        sample.rssKb = statusFieldKb(pid, "VmRSS");
        sample.pssKb = rollupPssKb(pid);
        if (wantMappings) {
            sample.mappings = mappings(pid);
        }
        // If reading memory and smaps ran past 6 s after the map, this returns at once and the
        // window starts late, but it still spans kIdleWindow.
        std::this_thread::sleep_until(mapSeen + kIdleStart);
        const long before = mainThreadWakeUps(pid);
        std::this_thread::sleep_for(kIdleWindow);
        const long after = mainThreadWakeUps(pid);
        // -1 when either read failed or the counter went backwards, for example when the process
        // ended between the two reads.
        sample.wakeUpsPerSecond = before >= 0 && after >= before
            ? double(after - before) / std::chrono::duration<double>(kIdleWindow).count()
            : -1;
    } else if (pid != 0) {
        error = path + " showed no main window within " + std::to_string(kMapTimeLimit.count()) + " s:\n"
            + tailOf(output);
    }
    // Whatever the outcome, a started process is stopped before its folder is removed.
    if (pid != 0) {
        bench::stop(pid);
    }
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return mapped;
}

struct Medians
{
    double mapMs;
    double rssMiB;
    double pssMiB;
    double wakeUpsPerSecond;
};

// Converts KiB to MiB (51200 KiB gives 50.0 MiB). A -1 wake-up or memory reading goes into the
// median as it stands.
Medians mediansOf(const Program& program)
{
    std::vector<double> map, rss, pss, wakeUps;
    for (const Sample& s : program.samples) {
        map.push_back(s.mapMs);
        rss.push_back(s.rssKb / 1024.0);
        pss.push_back(s.pssKb / 1024.0);
        wakeUps.push_back(s.wakeUpsPerSecond);
    }
    return { bench::median(map), bench::median(rss), bench::median(pss), bench::median(wakeUps) };
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

bool executable(const std::string& path)
{
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

} // namespace

// rfind(prefix, 0) == 0 is a prefix test. --benchmark_* flags pass silently, and any other
// argument prints the usage and exits with 2.
int main(int argc, char** argv)
{
    int runs = kDefaultRuns;
    Program app { "ostreva", OSTREVA_BENCH_APP, {} };
    Program anchor { "anchor (main window, one label)", OSTREVA_BENCH_ANCHOR, {} };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0) {
            runs = std::max(1, std::atoi(argument.c_str() + 7));
        } else if (argument.rfind("--app=", 0) == 0) {
            app.path = argument.substr(6);
        } else if (argument.rfind("--anchor=", 0) == 0) {
            anchor.path = argument.substr(9);
        } else if (argument.rfind("--benchmark_", 0) != 0) {
            std::fprintf(stderr, "usage: %s [--runs=N] [--app=PATH] [--anchor=PATH]\n", argv[0]);
            return 2;
        }
    }

    // The programs start in folders of their own.
    for (Program* program : { &app, &anchor }) {
        if (!program->path.empty()) {
            std::error_code ignored;
            program->path = std::filesystem::absolute(program->path, ignored).string();
        }
    }
    // A missing binary or display is reported as skipped with exit code 0, not as a failure.
    if (!executable(app.path)) {
        std::printf("startup_bench: skipped: the application is not built (%s)\n",
            app.path.empty() ? "no ostreva target" : app.path.c_str());
        return 0;
    }
    if (!executable(anchor.path)) {
        std::printf("startup_bench: skipped: the anchor is not built (%s)\n", anchor.path.c_str());
        return 0;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::printf("startup_bench: skipped: no X display in DISPLAY\n");
        return 0;
    }
    XSetErrorHandler(bench::ignoreXErrors);

    std::printf("startup_bench: %d runs each, alternating, on %s; memory read %lld s after the map, wake-ups counted "
                "from %lld s to %lld s after it; load average %s\n",
        runs, DisplayString(display), static_cast<long long>(kSettleTime.count()),
        static_cast<long long>(kIdleStart.count()), static_cast<long long>((kIdleStart + kIdleWindow).count()),
        loadAverage().c_str());
    std::printf("%-4s %-32s %12s %12s %12s %12s %10s\n", "run", "program", "map (ms)", "VmRSS (MiB)", "Pss (MiB)",
        "wake-ups/s", "window");
    // Even runs start the anchor first and odd runs the application first.
    for (int run = 0; run < runs; ++run) {
        // Who goes first changes every run, so neither always finds the caches warm.
        Program* order[2] = { &anchor, &app };
        if (run % 2 == 1) {
            std::swap(order[0], order[1]);
        }
        for (Program* program : order) {
            Sample sample;
            std::string error;
            // Only the application's last run reads smaps; the table at the end prints that
            // sample, which is samples.back() because a failed run returns before anything is
            // pushed.
            const bool wantMappings = program == &app && run == runs - 1;
            // One failed start ends the bench: the display is closed and the exit code is 1,
            // without medians.
            if (!measure(display, program->path, wantMappings, sample, error)) {
                std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
                XCloseDisplay(display);
                return 1;
            }
            std::printf("%-4d %-32s %12.1f %12.1f %12.1f %12.1f %5dx%d\n", run + 1, program->label.c_str(),
                sample.mapMs, sample.rssKb / 1024.0, sample.pssKb / 1024.0, sample.wakeUpsPerSecond, sample.width,
                sample.height);
            std::fflush(stdout);
            program->samples.push_back(sample);
        }
    }
    XCloseDisplay(display);

    const Medians a = mediansOf(app);
    const Medians b = mediansOf(anchor);
    // Above 1 the application costs more than the anchor: for example, 450 ms against 300 ms gives
    // 1.50, which still meets the 1.5 goal.
    const double timeRatio = a.mapMs / b.mapMs;
    const double rssRatio = a.rssMiB / b.rssMiB;
    const double pssRatio = a.pssMiB / b.pssMiB;
    std::printf(
        "\n%-32s %18s %12s %12s %12s\n", "median", "spawn to map (ms)", "VmRSS (MiB)", "Pss (MiB)", "wake-ups/s");
    std::printf(
        "%-32s %18.1f %12.1f %12.1f %12.1f\n", app.label.c_str(), a.mapMs, a.rssMiB, a.pssMiB, a.wakeUpsPerSecond);
    std::printf(
        "%-32s %18.1f %12.1f %12.1f %12.1f\n", anchor.label.c_str(), b.mapMs, b.rssMiB, b.pssMiB, b.wakeUpsPerSecond);
    std::printf("%-32s %18.2f %12.2f %12.2f\n", "ratio", timeRatio, rssRatio, pssRatio);
    std::printf("\nstartup_bench: exec to first window mapped  %7.1f ms vs %7.1f ms  ratio %5.2f  goal <= %.1f  %s\n",
        a.mapMs, b.mapMs, timeRatio, kGoalTimeRatio, verdict(timeRatio <= kGoalTimeRatio));
    std::printf("startup_bench: VmRSS 2 s after the map        %7.1f MiB vs %5.1f MiB  ratio %5.2f  goal <= %.1f  %s\n",
        a.rssMiB, b.rssMiB, rssRatio, kGoalRssRatio, verdict(rssRatio <= kGoalRssRatio));
    std::printf("startup_bench: Pss 2 s after the map          %7.1f MiB vs %5.1f MiB  ratio %5.2f  goal <= %.1f  %s\n",
        a.pssMiB, b.pssMiB, pssRatio, kGoalPssRatio, verdict(pssRatio <= kGoalPssRatio));
    // Only the application's median is judged; the anchor's rate is printed beside it for scale.
    std::printf("startup_bench: idle main-thread wake-ups      %7.1f /s vs %6.1f /s   goal <= %.0f /s  %s\n",
        a.wakeUpsPerSecond, b.wakeUpsPerSecond, kGoalWakeUpsPerSecond,
        verdict(a.wakeUpsPerSecond <= kGoalWakeUpsPerSecond));
    std::printf("startup_bench: load average after the runs %s\n", loadAverage().c_str());

    std::printf("\nlargest mappings of %s by Pss (last run, %lld s after the map):\n", app.label.c_str(),
        static_cast<long long>(kSettleTime.count()));
    std::printf("%10s %10s %10s  %-27s %s\n", "Pss (KiB)", "Rss (KiB)", "Size (KiB)", "range", "name");
    for (const Mapping& m : app.samples.back().mappings) {
        std::printf("%10ld %10ld %10ld  %-27s %s\n", m.pssKb, m.rssKb, m.sizeKb, m.range.c_str(), m.name.c_str());
    }
    return 0;
}
