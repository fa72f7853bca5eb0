// Start and quit, many times over, of a process that does what the program does with sound: lists the sound
// inputs at start, records the loopback and plays a received stream, then stops both and ends. Counted: the runs
// that did not end normally (the sound server's client library aborting at exit shows here). Runs alternate
// between ending as the program does and ending through the libraries' exit-time teardown, the anchor.
#include "BenchLoop.h"
#include "BenchProcess.h"
#include "BenchRatios.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/mediasink/AudioFrameInfo.h"
#include "media/capture/audioSource.h"
#include "media/sound/AudioPlayer.h"
#include "media/sound/audioStreamListener.h"
#include "platform/ProgramEnvironment.h"
#include "platform/capture/LogSoundGuidePrompt.h"
#include "platform/capture/linux/PulseLoopbackSoundDriver.h"
#include "platform/capture/linux/PulseSoundInput.h"
#include "platform/hub/HubBackendFactory.h"
#include "shell/AppStartup.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Each ending, alternating: about two minutes in all.
constexpr int kDefaultRuns = 150;
constexpr int kPlayMs = 300;
constexpr int kBlockMs = 20;
constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr const char* kChildFlag = "--one-run";
constexpr const char* kProgramEnding = "program";
constexpr const char* kLibraryEnding = "library";

using bench::runLoopFor;

// One life of the sound parts, ended as the program ends.
int oneRun(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
    DiZazaDuviriCore::getInstance()->init();
    auto capture = std::make_shared<audioSource>(audioSource::Inputs { std::make_shared<PulseSoundInput>(),
        std::make_shared<PulseLoopbackSoundDriver>(), std::make_shared<LogSoundGuidePrompt>() });
    auto playback = std::make_shared<audioStreamListener>();
    playback->startListening();
    capture->start();
    AudioFrameInfo block;
    block.channel = kChannels;
    block.sampleRate = kRate;
    block.data.assign(size_t(kRate / 1000 * kBlockMs * kChannels * 2), 0);
    block.length = int(block.data.size());
    for (int ms = 0; ms < kPlayMs; ms += kBlockMs) {
        playback->onMediaAudioStream(nullptr, block);
        runLoopFor(kBlockMs);
    }
    playback.reset();
    capture.reset();
    DiZazaDuviriCore::getInstance()->shutdown();
    return 0;
}

struct Tally
{
    int runs = 0;
    int abnormal = 0;
    int aborted = 0;
};

// One run in a process of its own; its error output goes to `errorLog`, shown when it ended badly.
void runOnce(const char* ending, const std::string& errorLog, Tally* tally)
{
    std::vector<std::string> args = { "/proc/self/exe", kChildFlag, ending };
    std::vector<char*> argvChild;
    for (auto& arg : args) {
        argvChild.push_back(arg.data());
    }
    argvChild.push_back(nullptr);
    // The runs' own log lines would drown the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argvChild[0], &quiet, nullptr, argvChild.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    ++tally->runs;
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) {
        ++tally->abnormal;
        return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++tally->abnormal;
        tally->aborted += WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
        std::printf("%s ending, run %d: %s %d; its last error lines:\n", ending, tally->runs,
            WIFSIGNALED(status) ? "signal" : "exit code", WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        std::fflush(stdout);
        const std::string tail = "tail -n 3 " + errorLog;
        std::system(tail.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], kChildFlag) == 0) {
        const bool asTheProgram = std::strcmp(argv[2], kProgramEnding) == 0;
        const int code = oneRun(argc, argv);
        if (asTheProgram) {
            AppStartup::endProcess(code);
        }
        return code;
    }
    const char* wanted = std::getenv("OSTREVA_SOUND_EXIT_RUNS");
    const int runs = wanted ? std::max(1, std::atoi(wanted)) : kDefaultRuns;
    char logTemplate[] = "/tmp/sound_exit_bench.XXXXXX";
    const int logFd = mkstemp(logTemplate);
    if (logFd < 0) {
        return 1;
    }
    close(logFd);
    const std::string errorLog = logTemplate;
    Tally program;
    Tally library;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        runOnce(kProgramEnding, errorLog, &program);
        runOnce(kLibraryEnding, errorLog, &library);
    }
    unlink(errorLog.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%-44s %12s %12s\n", "sound start and quit, runs alternating", "program", "libraries");
    std::printf("%-44s %12d %12d\n", "runs", program.runs, library.runs);
    std::printf("%-44s %12d %12d\n", "runs not ending normally", program.abnormal, library.abnormal);
    std::printf("%-44s %12d %12d\n", "of them aborted", program.aborted, library.aborted);
    std::printf("%-44s %12.3f\n", "seconds per run", seconds / (program.runs + library.runs));
    std::printf("%-44s %12s\n", "goal", "0 runs of the program's ending not ending normally");
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    return program.abnormal == 0 ? 0 : 1;
}
