#pragma once

// The process's own memory, as the system's allocator holds it.
class ProcessMemory
{
public:
    // Hands pages the allocator keeps free back to the system, so what a finished task used stops counting
    // against the process. Costs a walk of the free lists; call it after a large teardown, not per frame.
    static void returnFreePages();
};
