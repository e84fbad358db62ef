// One slot of the transposition table. The whole layout lives here, with its size checked per target.
//
// The table is indexed by the low bits of the position key, one entry per index (no buckets); the
// full key is kept for verification. depth (10 bits), bound (2 bits) and age (4 bits) share one
// 16-bit word so that four entries fill a 64-byte cache line. The move is stored as its two square
// bytes only and rebuilt from the board when probed.
#pragma once

#include <cstdint>

constexpr int BOUND_EXACT = 0;
constexpr int BOUND_UPPER = 1; // the true score is at most the stored one
constexpr int BOUND_LOWER = 2; // the true score is at least the stored one

struct HashEntry {
    std::uint64_t key;
    std::int16_t score;
    std::uint16_t move;
    std::uint16_t flags; // depth in bits 0-9, bound in bits 10-11, age in bits 12-15
#ifdef _WIN32
    // The Windows build lays the entry out in 24 bytes.
    std::uint16_t reserved[5];
#endif

    int depth() const { return flags & 0x3FF; }
    int bound() const { return (flags >> 10) & 3; }
    int age() const { return flags >> 12; }
    static std::uint16_t packFlags(int depth, int bound, int age) {
        return std::uint16_t((depth & 0x3FF) | ((bound & 3) << 10) | ((age & 15) << 12));
    }
};

#ifdef _WIN32
static_assert(sizeof(HashEntry) == 24, "a transposition-table entry takes 24 bytes on Windows");
#else
static_assert(sizeof(HashEntry) == 16, "a transposition-table entry takes 16 bytes");
#endif
