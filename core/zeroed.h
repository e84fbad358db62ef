// Zero-filled blocks for the engine's large tables (transposition table, pawn table, per-ply rows).
// They come from calloc, which takes a large block from the operating system as fresh pages that are
// already zero: nothing is written when the block is made, and a page only becomes resident when a
// table first writes to it. An idle engine, or a table of which a search uses a corner, costs what it
// touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

// `count` zeroed objects of a plain type (at least one, so that a table without entries still has an
// address), or nullptr when the memory cannot be had or the byte count exceeds the address space.
// Given back with releaseZeroed.
template <class T> T* allocateZeroed(std::uint64_t count) {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                  "a zeroed block holds plain data");
    static_assert(alignof(T) <= alignof(std::max_align_t), "calloc aligns for every plain type");
    if (count == 0) count = 1;
    if (count > std::uint64_t(PTRDIFF_MAX) / sizeof(T)) return nullptr;
    return static_cast<T*>(std::calloc(std::size_t(count), sizeof(T)));
}

inline void releaseZeroed(void* block) { std::free(block); }

// Asks the kernel to back the whole 2 MiB spans of a fresh zeroed block with 2 MiB pages when it
// first writes to them: a table probed at random indices otherwise misses the address translation
// caches on nearly every probe. Call before the block is touched; no effect where not available.
void adviseLargePages(void* block, std::size_t bytes);

// Makes the C library hand out every large block as fresh pages for the rest of the run. (glibc
// otherwise raises its threshold for that after a large block is given back, and then serves the
// next ones from memory it has to clear.) Call once at start-up; no effect elsewhere.
void keepLargeBlocksFresh();
