// Pawn-structure building blocks shared by the full evaluation, the pawn-ending evaluation and the
// feature listing: file fills, the four derived pawn set pairs, weak pawns and the space sums.
#pragma once

#include "core/types.h"

constexpr Bitboard FILE_A_SQUARES = 0x0101010101010101ULL;
constexpr Bitboard FILE_H_SQUARES = FILE_A_SQUARES << 7;
constexpr Bitboard LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;
constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ULL;

// Inclusive fills along files: every square at or above (north) / at or below (south) a member.
constexpr Bitboard northFill(Bitboard x) {
    x |= x << 8;
    x |= x << 16;
    x |= x << 32;
    return x;
}
constexpr Bitboard southFill(Bitboard x) {
    x |= x >> 8;
    x |= x >> 16;
    x |= x >> 32;
    return x;
}
constexpr Bitboard fileFill(Bitboard x) { return northFill(x) | southFill(x); }

// The stop squares (one step forward) of a colour's pawns.
constexpr Bitboard pawnStops(int colour, Bitboard pawns) { return colour == 0 ? pawns << 8 : pawns >> 8; }
// The pawns of a colour whose stop square lies in the given set.
constexpr Bitboard pawnsStoppedBy(int colour, Bitboard pawns, Bitboard set) {
    return pawns & (colour == 0 ? set >> 8 : set << 8);
}

// The pawn sets every evaluation derives from the two pawn sets (index 0 White, 1 Black).
struct PawnSets {
    Bitboard attacks[2];
    Bitboard holes[2];
    Bitboard blocked[2];
    Bitboard passed[2];
};

PawnSets computePawnSets(Bitboard wp, Bitboard bp);

// Weak-pawn counts of one colour.
struct WeakPawns {
    int doubled;
    int backward;
    int backwardOpen; // backward with no pawn of either colour in front on the file
    int isolated;
};

WeakPawns countWeakPawns(int colour, Bitboard wp, Bitboard bp, const PawnSets& sets);

// The space sums over the pawn fronts of each file (lo: lowest pawn rank, hi: 7 minus the highest;
// 7 and 7 for a file without pawns), with c(i) the distance of file i from the edge and d(i) the
// same for the boundary between files i - 1 and i.
struct SpaceSums {
    int lo, loLo, loC, loLoD; // sum lo, sum lo(i) lo(i-1), sum lo c, sum lo(i) lo(i-1) d(i)
    int hi, hiHi, hiC, hiLoD; // sum hi, sum hi(i) hi(i-1), sum hi c, sum hi(i) lo(i-1) d(i)
    int s1() const { return lo - hi; }
    int s2() const { return loC - hiC; }
    int s3() const { return loLo - hiHi; }
    int s4() const { return loLoD - hiLoD; }
};

SpaceSums computeSpaceSums(Bitboard pawns);

// Relative rank of a square for a colour.
constexpr int relativeRank(int colour, int square) { return colour == 0 ? square >> 3 : 7 - (square >> 3); }
