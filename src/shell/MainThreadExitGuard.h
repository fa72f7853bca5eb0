#pragma once

// Qt ends the program with exit() from the window's thread when the X server goes away (a session's end). exit()
// destroys static objects, Qt's and ours, while the program's own threads still run and use them. This turns such
// an end into the end a close makes: last steps, then the process ends without that teardown.
#include <functional>

class MainThreadExitGuard
{
public:
    // From the main thread: an exit() on that thread runs `lastSteps`, which must end the process. Objects of this
    // thread's own storage are destroyed before any static object, so the steps run while everything is intact.
    // Those of its own made after arming go first: arm once the thread has logged, so what the log keeps for the
    // thread is older than the guard and still stands when the steps run.
    static void arm(std::function<void()> lastSteps);
};
