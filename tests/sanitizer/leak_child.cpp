// Run by the leak report test: opens what the tests open (an X display with OpenGL, a sound output, threads
// using a library loaded at run time), then leaks from this program's own code or not, as its argument says, and
// ends as the test programs and the program do (AppStartup::endProcess; this child links none of our libraries,
// so it repeats those steps).
#include <QApplication>
#include <QAudioOutput>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <thread>

extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

// The size names the leak in the report.
constexpr size_t kLeakBytes = 4242;
void* g_sink = nullptr;

__attribute__((noinline)) void leakFromOurCode()
{
    char* lost = new char[kLeakBytes];
    std::memset(lost, 1, kLeakBytes);
    g_sink = lost;
    g_sink = nullptr;
}

constexpr int kHoldingThreads = 16;
// Larger than the thread-local blocks, so a thread's first small allocation is its thread-local block.
constexpr size_t kHeldBytes = 300;
constexpr int kHoldingWaitMs = 20000;

std::mutex g_holdLock;
std::condition_variable g_holdChanged;
int g_holding = 0;

// This thread and others, still running at the check as the sound and drawing threads are, each keep a block only
// in the thread-local storage of a library loaded at run time. A new thread's first small allocation starts a page,
// which is where the leak checker once misread such a block's bounds and crashed.
bool holdInThreadLocals()
{
    void* module = dlopen(OSTREVA_THREAD_LOCAL_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto hold = module ? reinterpret_cast<void (*)(void*)>(dlsym(module, "holdInThreadLocal")) : nullptr;
    if (hold == nullptr) {
        std::fprintf(stderr, "leak_child: %s\n", dlerror());
        return false;
    }
    hold(new char[kHeldBytes]);
    for (int i = 0; i < kHoldingThreads; ++i) {
        char* block = new char[kHeldBytes];
        std::thread([hold, block] {
            hold(block);
            std::unique_lock<std::mutex> guard(g_holdLock);
            ++g_holding;
            g_holdChanged.notify_all();
            // Until the process ends.
            g_holdChanged.wait(guard, [] { return false; });
        }).detach();
    }
    std::unique_lock<std::mutex> guard(g_holdLock);
    if (!g_holdChanged.wait_for(
            guard, std::chrono::milliseconds(kHoldingWaitMs), [] { return g_holding == kHoldingThreads; })) {
        std::fprintf(stderr, "leak_child: only %d threads started\n", g_holding);
        return false;
    }
    return true;
}

// A GL context made current once, and a sound output started and stopped: the system libraries' own
// one-time allocations must not count as ours.
bool openDevices()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "leak_child: no OpenGL context\n");
        return false;
    }
    context.doneCurrent();
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleSize(16);
    format.setCodec("audio/pcm");
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    QAudioOutput output(format);
    if (output.start() == nullptr) {
        std::fprintf(stderr, "leak_child: no sound output\n");
        return false;
    }
    output.stop();
    return true;
}

int run(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "plain") {
        leakFromOurCode();
        return 0;
    }
    if (mode == "threadLocals" || mode == "threadLocalsAndLeak") {
        if (!holdInThreadLocals()) {
            return 2;
        }
        if (mode == "threadLocalsAndLeak") {
            leakFromOurCode();
        }
        return 0;
    }
    QApplication app(argc, argv);
    if (!openDevices()) {
        return 2;
    }
    if (mode == "afterDevices") {
        leakFromOurCode();
    } else if (mode == "inEventLoop") {
        // Called from the event dispatcher, with the system's event loop library below it on the stack.
        QTimer::singleShot(0, &app, [] { leakFromOurCode(); });
    } else if (mode != "none") {
        std::fprintf(stderr, "leak_child: unknown mode %s\n", mode.constData());
        return 2;
    }
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const int code = run(argc, argv);
    std::fflush(nullptr);
    if (__lsan_do_leak_check != nullptr) {
        __lsan_do_leak_check();
    }
    std::_Exit(code);
}
