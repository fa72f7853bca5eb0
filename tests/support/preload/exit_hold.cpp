// Loaded into the program by the end tests: holds the very end of exit() open for OSTREVA_TEST_EXIT_HOLD_MS, as a
// loaded machine may hold it, so threads still running meet whatever exit() destroyed before.
#include <cstdlib>
#include <ctime>

namespace {

void hold()
{
    const char* text = std::getenv("OSTREVA_TEST_EXIT_HOLD_MS");
    const long ms = text ? std::strtol(text, nullptr, 10) : 0;
    timespec left { ms / 1000, ms % 1000 * 1000000 };
    while (ms > 0 && nanosleep(&left, &left) != 0) { }
}

// Registered before the program's own statics are made, so it runs after they are destroyed.
__attribute__((constructor)) void armHold()
{
    std::atexit(hold);
}

} // namespace
