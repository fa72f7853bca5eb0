// Sanitizer settings compiled into every test program, so they hold however the program is started.
// Leaks reported only from inside system libraries are listed in tests/lsan.supp.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:detect_odr_violation=0";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" OSTREVA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
