#include "core/zeroed.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepLargeBlocksFresh() {
#if defined(__GLIBC__)
    // glibc's starting threshold, fixed: a fixed value turns the raising off.
    constexpr int FRESH_BLOCK_BYTES = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, FRESH_BLOCK_BYTES);
#endif
}
