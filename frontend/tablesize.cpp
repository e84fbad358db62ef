/*
 * Converts a table size from MiB to bytes, refusing one above the caller's limit or above the
 * physical memory the system reports.
 */
#include "frontend/tablesize.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

std::uint64_t physicalMemory() {
#if defined(_WIN32)
    MEMORYSTATUSEX status;
    // GlobalMemoryStatusEx fails unless the size is set first.
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? std::uint64_t(status.ullTotalPhys) : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
#endif
}

bool tableBytes(std::uint64_t mib, std::uint64_t limit, std::uint64_t& bytes) {
    // Dividing the limit keeps the product below from overflowing: a limit of 4294967295 admits
    // 4095 MiB but not 4096.
    if (mib > limit / MIB) return false;
    const std::uint64_t wanted = mib * MIB;
    const std::uint64_t memory = physicalMemory();
    // With the memory unknown (0), only the limit decides.
    if (memory != 0 && wanted > memory) return false;
    bytes = wanted;
    return true;
}
