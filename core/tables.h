// Precomputed attack tables and Zobrist keys, filled once by init() and read-only afterwards.
#pragma once

#include "core/types.h"

extern uchar NAME_TO_PIECE[128];
extern Bitboard SQUARE_TO_BITBOARD[64];
extern Bitboard MOVEGEN_MASK_KING[64];
extern Bitboard MOVEGEN_MASK_KNIGHT[64];
extern Bitboard MOVEGEN_MASK_FILE[64];
extern Bitboard MOVEGEN_MAGIC_FILE[64];
extern Bitboard MOVEGEN_ATTACK_FILE[64][64];
extern std::uint32_t MOVEGEN_SHIFT_RANK[64];
extern Bitboard MOVEGEN_ATTACK_RANK[64][64];
extern Bitboard MOVEGEN_MASK_SLASH[64];
extern Bitboard MOVEGEN_MAGIC_SLASH[64];
extern Bitboard MOVEGEN_ATTACK_SLASH[64][64];
extern Bitboard MOVEGEN_MASK_SLOSH[64];
extern Bitboard MOVEGEN_MAGIC_SLOSH[64];
extern Bitboard MOVEGEN_ATTACK_SLOSH[64][64];
extern Bitboard MOVEGEN_PAWN_MOVES[2][64];
extern Bitboard MOVEGEN_PAWN_CAPTURES[2][64];
extern Bitboard MOVEGEN_PAWN_DOUBLE_MASK_FROM[2];
extern Bitboard MOVEGEN_PAWN_DOUBLE_MASK[64];
extern uchar MOVEGEN_PAWN_DOUBLE_TARGET[64];
extern Bitboard MOVEGEN_SQUARES_BETWEEN[64][64];
// Every square on the same file or rank / the same diagonal as a square (the square excluded).
extern Bitboard MOVEGEN_LINES_STRAIGHT[64];
extern Bitboard MOVEGEN_LINES_DIAGONAL[64];
extern uchar NEXT_SQUARE_IN_DIRECTION[64][64];
extern uchar IS_DIRECTION_FILERANK[64][64];
extern uchar IS_DIRECTION_DIAGONAL[64][64];
extern std::uint64_t ZOBRIST_SQUARE_PIECE[64][16];
extern std::uint64_t ZOBRIST_EPSQUARE[64];
extern std::uint64_t ZOBRIST_CASTLE[8];
extern std::uint64_t ZOBRIST_MOVE[2];

// Fills every table above. Runs once, before any setFen.
void init();

// Sliding attacks from a square, looked up from the set of EMPTY squares.
inline Bitboard fileAttacks(int s, Bitboard empty) {
    return MOVEGEN_ATTACK_FILE[s][((empty & MOVEGEN_MASK_FILE[s]) * MOVEGEN_MAGIC_FILE[s]) >> 56];
}
inline Bitboard rankAttacks(int s, Bitboard empty) {
    return MOVEGEN_ATTACK_RANK[s][(empty >> MOVEGEN_SHIFT_RANK[s]) & 63];
}
inline Bitboard slashAttacks(int s, Bitboard empty) {
    return MOVEGEN_ATTACK_SLASH[s][((empty & MOVEGEN_MASK_SLASH[s]) * MOVEGEN_MAGIC_SLASH[s]) >> 58];
}
inline Bitboard sloshAttacks(int s, Bitboard empty) {
    return MOVEGEN_ATTACK_SLOSH[s][((empty & MOVEGEN_MASK_SLOSH[s]) * MOVEGEN_MAGIC_SLOSH[s]) >> 58];
}
// Rook and bishop attacks in one lookup each: the occupied squares among a square's mask (the inner
// squares of its lines), multiplied by the square's magic number, give the index into its slice of
// one shared table per piece.
struct SliderLookup {
    Bitboard mask; // inner squares of the lines through the square, the square itself left out
    Bitboard magic;
    const Bitboard* attacks;
    unsigned shift; // 64 minus the number of squares in mask
};
extern SliderLookup ROOK_LOOKUP[64];
extern SliderLookup BISHOP_LOOKUP[64];
inline Bitboard sliderAttacks(const SliderLookup& l, Bitboard empty) {
    return l.attacks[((l.mask & ~empty) * l.magic) >> l.shift];
}
inline Bitboard rookAttacks(int s, Bitboard empty) { return sliderAttacks(ROOK_LOOKUP[s], empty); }
inline Bitboard bishopAttacks(int s, Bitboard empty) { return sliderAttacks(BISHOP_LOOKUP[s], empty); }
