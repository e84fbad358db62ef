// The transposition table: one entry per index by the low bits of the position key (no buckets),
// scores kept relative to the stored node for mates, moves kept as their two squares and rebuilt
// from the board. A helper of a parallel search works on its owner's entries and owns none.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "search/hashentry.h"

class Board;

class TranspositionTable {
  public:
    // A table starts as zeroed pages that no search has written yet (used false): resizing it copies
    // nothing and clearing it has nothing to do.
    HashEntry* entries = nullptr;
    bool owned = false;
    bool used = false;  // a search was prepared or an entry stored since it was made or cleared
    int generation = 0; // the age stored entries get, 0 to 15
    std::uint64_t entryCount = 0;
    std::uint64_t mask = 0;

    TranspositionTable() = default;
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // Whether the entry of the board's position answers a search of the window at this depth (in
    // plies); the stored move (rebuilt, possibly NO_MOVE) goes to move whenever the key matches.
    bool probe(const Board& b, int alpha, int beta, int depth, int* score, Move* move) const;
    // The stored score and bound (and depth in plies) of the position, when the table holds it.
    bool bound(const Board& b, int* score, int* bound, int* depth = nullptr) const;
    void store(const Board& b, int depth, int alpha, int beta, int score, Move move);
    // A table of its own of the largest power of two of entries within bytes (at least one), with
    // the old table's entries that fit kept in place; false, and the old table kept, when the memory
    // cannot be had.
    bool resize(unsigned long bytes);
    // Every entry back to 0. A table in use is replaced by fresh zeroed pages when they can be had,
    // so its memory is given back until used.
    void clear();
    // Works on the owner's entries from now on (a helper of a parallel search).
    void share(const TranspositionTable& owner) {
        entries = owner.entries;
        entryCount = owner.entryCount;
        mask = owner.mask;
    }
    void prefetch(std::uint64_t key) const {
        if (entries) __builtin_prefetch(entries + (key & mask));
    }
    // Permille of the first 1000 entries written by the current generation.
    int fullPermille() const;
    // The move of the board's position with these squares as the table keeps them.
    static Move rebuildMove(const Board& b, std::uint16_t squares);
};
