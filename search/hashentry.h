// One slot of the transposition table. The whole layout lives here, with its size checked per target.
//
// The table is indexed by the low bits of the position key, one entry per index (no buckets); the
// full key is kept for verification. The entry is two 64-bit words: the data word holds the score,
// the move (its two square bytes only, rebuilt from the board when probed) and a 16-bit word of
// depth (10 bits), bound (2 bits) and age (4 bits); the check word is the key XOR the data word.
// Several search threads share the table without locks: each word is read and written whole
// (relaxed atomic accesses, plain moves on x86-64), and an entry whose words come from two different
// stores does not give back the key it is probed with, so it is never used.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int BOUND_EXACT = 0;
constexpr int BOUND_UPPER = 1; // the true score is at most the stored one
constexpr int BOUND_LOWER = 2; // the true score is at least the stored one

struct HashEntry {
    alignas(8) std::uint64_t check; // key ^ data
    alignas(8) std::uint64_t data;  // score in bits 0-15, move in bits 16-31, flags in bits 32-47
#ifdef _WIN32
    // The Windows build lays the entry out in 24 bytes.
    std::uint64_t reserved;
#endif

    // One consistent reading of an entry: both words loaded once.
    struct Snapshot {
        std::uint64_t key;
        std::uint64_t data;
        int score() const { return std::int16_t(data & 0xFFFF); }
        std::uint16_t move() const { return std::uint16_t(data >> 16); }
        std::uint16_t flags() const { return std::uint16_t(data >> 32); }
        int depth() const { return flags() & 0x3FF; }
        int bound() const { return (flags() >> 10) & 3; }
        int age() const { return flags() >> 12; }
    };

    Snapshot load() const {
        auto& self = const_cast<HashEntry&>(*this);
        const std::uint64_t d = std::atomic_ref<std::uint64_t>(self.data).load(std::memory_order_relaxed);
        const std::uint64_t c = std::atomic_ref<std::uint64_t>(self.check).load(std::memory_order_relaxed);
        return Snapshot{c ^ d, d};
    }
    void store(std::uint64_t key, int score, std::uint16_t move, std::uint16_t flags) {
        const std::uint64_t d =
            std::uint64_t(std::uint16_t(score)) | std::uint64_t(move) << 16 | std::uint64_t(flags) << 32;
        std::atomic_ref<std::uint64_t>(check).store(key ^ d, std::memory_order_relaxed);
        std::atomic_ref<std::uint64_t>(data).store(d, std::memory_order_relaxed);
    }

    // Field views of a quiet table (tools and tests).
    std::uint64_t key() const { return load().key; }
    int score() const { return load().score(); }
    int depth() const { return load().depth(); }
    int bound() const { return load().bound(); }
    int age() const { return load().age(); }

    static std::uint16_t packFlags(int depth, int bound, int age) {
        return std::uint16_t((depth & 0x3FF) | ((bound & 3) << 10) | ((age & 15) << 12));
    }
};

#ifdef _WIN32
static_assert(sizeof(HashEntry) == 24, "a transposition-table entry takes 24 bytes on Windows");
#else
static_assert(sizeof(HashEntry) == 16, "a transposition-table entry takes 16 bytes");
#endif
