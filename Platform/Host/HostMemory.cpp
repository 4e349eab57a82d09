/*
 * Works out the physical memory from the page count and page size on the first call, then repeats
 * that answer.
 */
#include "Platform/Host/HostMemory.h"

#include <unistd.h>

int GetPhysicalMemoryMB()
{
    static const int megabytes = []
    {
        long pages = sysconf(_SC_PHYS_PAGES);
        long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        // Widened before multiplying, as the byte count can exceed 32 bits.
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    }();
    return megabytes;
}
