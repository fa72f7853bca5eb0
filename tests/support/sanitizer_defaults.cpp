// Sanitizer settings compiled into every test program, so they hold however the program is started.
// Leaks reported only from inside system libraries are listed in tests/lsan.supp.
//
// A suppression must give the same answer on every machine. An allocation's stack is walked through frame
// pointers, and system libraries may be built without them, so beyond the allocator and its direct caller
// the frames differ from machine to machine. Walking with the unwind tables instead deadlocks as soon as
// Mesa's shader compiler registers its generated code (the unwinder's own lock is held while it allocates).
// So each allocation keeps only the two frames that are exact everywhere, and a leak is a system library's
// when the code that called the allocator is one. For a longer stack while debugging, run a test with
// ASAN_OPTIONS=malloc_context_size=30.
//
// The runtime's own record of the thread-local blocks of libraries loaded at run time is off. It finds a block's
// bounds in a header this C library no longer writes: a block that starts 16 bytes into a page has its bounds read
// from the allocator's chunk header, and the leak check's tracer crashes scanning them. Without the record the blocks
// are still scanned, reached through the dynamic linker's allocations.
#include <dlfcn.h>

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:detect_odr_violation=0:malloc_context_size=2:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" OSTREVA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Libraries stay mapped until the process ends. A driver or plugin unloaded before the leak check would leave
// its allocations without a module name, and no suppression could match them.
extern "C" __attribute__((visibility("default"))) int dlclose(void*)
{
    return 0;
}
