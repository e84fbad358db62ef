#include "core/zeroed.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

void keepLargeBlocksFresh() {
#if defined(__GLIBC__)
    // glibc's starting threshold, fixed: a fixed value turns the raising off.
    constexpr int FRESH_BLOCK_BYTES = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, FRESH_BLOCK_BYTES);
#endif
}

void adviseLargePages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t LARGE_PAGE_BYTES = std::uintptr_t(2) << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + LARGE_PAGE_BYTES - 1) & ~(LARGE_PAGE_BYTES - 1);
    const std::uintptr_t last = (start + bytes) & ~(LARGE_PAGE_BYTES - 1);
    // Only a failure to get the pages, which changes nothing else, can come back: it is ignored.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}
