#pragma once

// Starts child processes that end with this program however it ends: closed, signalled, killed, crashed or cut off
// from its X server. The kernel sends the child a death signal once the thread that started it is gone, so every
// child is started from one thread of its own that lives as long as the program, never from a thread that may end
// while the child is still in use.
#include <csignal>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class ProgramBoundSpawner
{
public:
    // Lets an X server end cleanly, removing its socket.
    static constexpr int kDeathSignal = SIGTERM;

    struct Child
    {
        // Looked up in PATH.
        std::string program;
        // The whole argument list, the program's name first.
        std::vector<std::string> arguments;
        // Descriptors of this process handed to the child, each as (this process's, the child's number).
        std::vector<std::pair<int, int>> descriptors;
    };

    // The child's pid, its output and errors going nowhere; -1 with the reason in `error` (an errno value) when it
    // could not be started.
    static pid_t spawn(const Child& child, int* error);
};
