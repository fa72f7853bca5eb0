// Qt's locks are not instrumented: tell ThreadSanitizer about the ones our code calls, so that only real races
// remain in its report. No Qt header here: the functions below take the place of Qt's own exported ones.
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {
template <typename F> F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" {
void _ZN6QMutex4lockEv(void* self)
{
    static auto f = real<void (*)(void*)>("_ZN6QMutex4lockEv");
    f(self);
    __tsan_acquire(self);
}
void _ZN6QMutex6unlockEv(void* self)
{
    static auto f = real<void (*)(void*)>("_ZN6QMutex6unlockEv");
    __tsan_release(self);
    f(self);
}
bool _ZN6QMutex7tryLockEi(void* self, int timeout)
{
    static auto f = real<bool (*)(void*, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = f(self, timeout);
    if (locked) {
        __tsan_acquire(self);
    }
    return locked;
}
void _ZN14QReadWriteLock11lockForReadEv(void* self)
{
    static auto f = real<void (*)(void*)>("_ZN14QReadWriteLock11lockForReadEv");
    f(self);
    __tsan_acquire(self);
}
void _ZN14QReadWriteLock12lockForWriteEv(void* self)
{
    static auto f = real<void (*)(void*)>("_ZN14QReadWriteLock12lockForWriteEv");
    f(self);
    __tsan_acquire(self);
}
void _ZN14QReadWriteLock6unlockEv(void* self)
{
    static auto f = real<void (*)(void*)>("_ZN14QReadWriteLock6unlockEv");
    __tsan_release(self);
    f(self);
}
}
