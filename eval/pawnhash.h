// One entry of the pawn hash table: the two pawn sets it was computed for, the four derived pawn
// set pairs that later evaluation terms reuse, and the middlegame and endgame pawn-structure scores.
// An entry takes 88 bytes; that size turns a memory budget into a number of entries and back.
#pragma once

#include <cstdint>

#include "core/types.h"

// An entry without pawns of either colour is empty: positions without pawns are not kept in the
// table, so a table of zero bytes is a table of empty entries.
constexpr Bitboard PAWN_ENTRY_EMPTY = 0;

struct alignas(8) PawnHashEntry { // 8: the same 88 bytes on 32-bit x86
    Bitboard whitePawns;
    Bitboard blackPawns;
    Bitboard pawnAttacks[2];
    Bitboard pawnHoles[2];
    Bitboard blockedPawns[2];
    Bitboard passedPawns[2];
    std::int16_t scoreMg;
    std::int16_t scoreEg;
};

constexpr unsigned PAWN_ENTRY_BYTES = 88;
static_assert(sizeof(PawnHashEntry) == PAWN_ENTRY_BYTES, "pawn hash entries take 88 bytes");
