// Compiled into every test program, benchmark and fuzz target: changing the environment while a second thread
// runs is undefined behaviour (glibc's getenv on that thread may read an array setenv has just freed), and the
// crash it causes comes rarely and passes on a rerun. So setenv, unsetenv, putenv and clearenv, whoever calls them
// (a test, the program's own code, Qt's qputenv), end the program at once, naming the variable, unless this is the
// only thread or the call would change nothing. A test sets what it needs before the application object exists
// (support/TestProcess.h) or stands in for the program's own variables (support/StandIn.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

// The "Threads:" line of /proc/self/status: exact at the moment it is read, and nothing is allocated.
int threadCount()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char text[8192];
    size_t length = 0;
    ssize_t got = 0;
    while (length < sizeof(text) - 1 && (got = ::read(fd, text + length, sizeof(text) - 1 - length)) > 0) {
        length += size_t(got);
    }
    ::close(fd);
    text[length] = '\0';
    const char* line = std::strstr(text, "\nThreads:");
    return line ? std::atoi(line + std::strlen("\nThreads:")) : -1;
}

void refuseUnlessAlone(const char* call, const char* name)
{
    const int threads = threadCount();
    // Unknown (no /proc) counts as alone: the guard is a check, not a condition for running.
    if (threads <= 1) {
        return;
    }
    std::fprintf(stderr,
        "\n%s(\"%s\") while %d threads run: the environment may change only before the application object exists "
        "(tests/support/TestProcess.h); the program's own variables are given through ProgramEnvironment "
        "(tests/support/StandIn.h).\n",
        call, name ? name : "", threads);
    if (__sanitizer_print_stack_trace != nullptr) {
        __sanitizer_print_stack_trace();
    }
    std::fflush(stderr);
    std::abort();
}

bool alreadyIs(const char* name, const char* value)
{
    const char* current = std::getenv(name);
    return value ? current && std::strcmp(current, value) == 0 : current == nullptr;
}

#ifndef OSTREVA_GUARD_WITHOUT_QTEST
// QtTest's qExec sets this once its application object exists; set first here, that call changes nothing. Only
// QtTest itself reads it. Benchmarks and fuzz targets never run qExec, so they build without it and leave their
// environment, and their children's, as it was.
[[maybe_unused]] const bool kQtTestRunning = ::setenv("QT_QTESTLIB_RUNNING", "1", 1) == 0;
#endif

template <typename Function> Function next(const char* symbol)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, symbol));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int setenv(
    const char* name, const char* value, int overwrite) noexcept
{
    if (name && value && (overwrite ? alreadyIs(name, value) : std::getenv(name) != nullptr)) {
        return 0;
    }
    refuseUnlessAlone("setenv", name);
    static const auto real = next<int (*)(const char*, const char*, int)>("setenv");
    return real(name, value, overwrite);
}

extern "C" __attribute__((visibility("default"))) int unsetenv(const char* name) noexcept
{
    if (name && *name && std::strchr(name, '=') == nullptr && alreadyIs(name, nullptr)) {
        return 0;
    }
    refuseUnlessAlone("unsetenv", name);
    static const auto real = next<int (*)(const char*)>("unsetenv");
    return real(name);
}

extern "C" __attribute__((visibility("default"))) int putenv(char* text) noexcept
{
    refuseUnlessAlone("putenv", text);
    static const auto real = next<int (*)(char*)>("putenv");
    return real(text);
}

extern "C" __attribute__((visibility("default"))) int clearenv() noexcept
{
    refuseUnlessAlone("clearenv", nullptr);
    static const auto real = next<int (*)()>("clearenv");
    return real();
}
