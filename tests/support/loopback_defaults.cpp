// Compiled into every test program: the simulated receivers stand on loopback however the program is started,
// so nothing a test serves or fetches reaches this computer's network address. A value set outside wins.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool kLoopbackReceivers = setenv("OSTREVA_SIM_ADDRESS", "127.0.0.1", 0) == 0;
} // namespace
