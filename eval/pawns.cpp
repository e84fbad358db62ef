/*
 * Derives pawn structure from the two pawn sets with whole-board shifts and file fills; square a1
 * is bit 0 and index 0 is White. computePawnSets has to run first, because countWeakPawns works
 * from its attacks and holes. The space sums stand apart and need only the union of both colours'
 * pawns.
 */
#include "eval/pawns.h"

#include "core/tables.h"

PawnSets computePawnSets(Bitboard wp, Bitboard bp) {
    PawnSets s;
    s.attacks[0] = ((wp & ~FILE_H_SQUARES) << 9) | ((wp & ~FILE_A_SQUARES) << 7);
    s.attacks[1] = ((bp & ~FILE_A_SQUARES) >> 9) | ((bp & ~FILE_H_SQUARES) >> 7);
    // A hole is a square that no pawn of the colour attacks now or could attack by advancing up
    // its file.
    s.holes[0] = ~northFill(s.attacks[0]);
    s.holes[1] = ~southFill(s.attacks[1]);
    Bitboard pawns = wp | bp;
    s.blocked[0] = wp & (pawns >> 8);
    s.blocked[1] = bp & (pawns << 8);
    // No black pawn may stand ahead on the file or be able to attack the pawn's square: for a
    // white pawn on e5, a black pawn on d6 spoils it, one on d5 does not.
    s.passed[0] = wp & s.holes[1] & ~southFill(bp);
    s.passed[1] = bp & s.holes[0] & ~northFill(wp);
    return s;
}

WeakPawns countWeakPawns(int colour, Bitboard wp, Bitboard bp, const PawnSets& s) {
    WeakPawns w;
    Bitboard pawns = wp | bp;
    Bitboard doubled, backward, backwardOpen, isolated;
    if (colour == 0) {
        // The foremost pawn of a file is not counted, so three on one file give 2.
        doubled = wp & southFill(wp >> 8);
        // Backward means that the pawn's own square or one ahead of it is attacked by an enemy
        // pawn and can never be covered by a pawn of its own side.
        backward = wp & southFill(s.holes[0] & s.attacks[1]);
        backwardOpen = backward & ~southFill(pawns >> 8);
        isolated = wp & ~southFill(northFill(s.attacks[0]));
    } else {
        doubled = bp & northFill(bp << 8);
        backward = bp & northFill(s.holes[1] & s.attacks[0]);
        backwardOpen = backward & ~northFill(pawns << 8);
        isolated = bp & ~northFill(southFill(s.attacks[1]));
    }
    w.doubled = popCount(doubled);
    w.backward = popCount(backward);
    w.backwardOpen = popCount(backwardOpen);
    w.isolated = popCount(isolated);
    return w;
}

SpaceSums computeSpaceSums(Bitboard pawns) {
    constexpr int EDGE_DISTANCE[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    constexpr int BOUNDARY_DISTANCE[8] = {0, 0, 1, 2, 3, 2, 1, 0}; // d(i) for i = 1..7
    int lo[8], hi[8];
    for (int file = 0; file < 8; ++file) {
        // The top byte of the product holds bit r - 1 for a pawn on rank r (ranks 2 to 7).
        unsigned index = unsigned(((pawns & MOVEGEN_MASK_FILE[file]) * MOVEGEN_MAGIC_FILE[file]) >> 56) & 63;
        // An empty file needs its own case, since counting the trailing zeros of 0 is undefined.
        // Index 9 (bits 0 and 3) gives lo 1 and hi 7 - 4 = 3.
        if (index == 0) {
            lo[file] = hi[file] = 7;
        } else {
            lo[file] = __builtin_ctz(index) + 1;
            hi[file] = 7 - (32 - __builtin_clz(index));
        }
    }
    SpaceSums s{};
    for (int i = 0; i < 8; ++i) {
        s.lo += lo[i];
        s.hi += hi[i];
        s.loC += lo[i] * EDGE_DISTANCE[i];
        s.hiC += hi[i] * EDGE_DISTANCE[i];
        if (i > 0) {
            s.loLo += lo[i] * lo[i - 1];
            s.hiHi += hi[i] * hi[i - 1];
            s.loLoD += lo[i] * lo[i - 1] * BOUNDARY_DISTANCE[i];
            s.hiLoD += hi[i] * lo[i - 1] * BOUNDARY_DISTANCE[i];
        }
    }
    return s;
}
