#include "platform/memory/ProcessMemory.h"

#include <malloc.h>

void ProcessMemory::returnFreePages()
{
    // glibc keeps freed memory in its arenas, including the free pages inside the heap; this returns them.
    malloc_trim(0);
}
