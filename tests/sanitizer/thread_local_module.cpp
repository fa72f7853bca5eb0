// Loaded at run time by the leak report child: like the sound and driver libraries the test programs load, its
// thread-local storage is allocated for each thread when that thread first uses it.

// Eight bytes, as the sound library's own; visible outside, so storing to it is never optimised away.
extern "C" thread_local void* ostrevaHeldBlock = nullptr;

extern "C" void holdInThreadLocal(void* block)
{
    ostrevaHeldBlock = block;
}
