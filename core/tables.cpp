/*
 * Builds the tables from which piece moves are looked up, together with the random keys for
 * hashing positions. init() works in stages: attack tables for single files, ranks and diagonals
 * are made by walking square by square, and the rook and bishop lookups are then filled from them
 * through the header's own inline functions. In the single-line tables a set index bit means an
 * empty square, while the rook and bishop lookups are indexed by occupied squares. Everything is
 * global state, so no table may be read before the stage that fills it has run.
 */
#include "core/tables.h"

#include <cstdlib>
#include <new>
#include <random>

#include "core/zeroed.h"

uchar NAME_TO_PIECE[128];
Bitboard SQUARE_TO_BITBOARD[64];
Bitboard MOVEGEN_MASK_KING[64];
Bitboard MOVEGEN_MASK_KNIGHT[64];
Bitboard MOVEGEN_MASK_FILE[64];
Bitboard MOVEGEN_MAGIC_FILE[64];
// Second index: the inner squares of the line, one bit each, set where the square is empty. The
// line's two end squares have no bit, because a slide stops there whether or not they are
// occupied.
Bitboard MOVEGEN_ATTACK_FILE[64][64];
std::uint32_t MOVEGEN_SHIFT_RANK[64];
Bitboard MOVEGEN_ATTACK_RANK[64][64];
Bitboard MOVEGEN_MASK_SLASH[64];
Bitboard MOVEGEN_MAGIC_SLASH[64];
Bitboard MOVEGEN_ATTACK_SLASH[64][64];
Bitboard MOVEGEN_MASK_SLOSH[64];
Bitboard MOVEGEN_MAGIC_SLOSH[64];
Bitboard MOVEGEN_ATTACK_SLOSH[64][64];
SliderLookup ROOK_LOOKUP[64];
SliderLookup BISHOP_LOOKUP[64];
// First index is the colour, 0 for white and 1 for black.
Bitboard MOVEGEN_PAWN_MOVES[2][64];
Bitboard MOVEGEN_PAWN_CAPTURES[2][64];
Bitboard MOVEGEN_PAWN_DOUBLE_MASK_FROM[2];
// Indexed by square alone: a double step from rank 2 can only be white's and one from rank 7 only
// black's.
Bitboard MOVEGEN_PAWN_DOUBLE_MASK[64];
uchar MOVEGEN_PAWN_DOUBLE_TARGET[64];
// Both ends are left out. The set is empty for adjacent squares as well as for squares that share
// no line, so it cannot tell the two apart; the IS_DIRECTION tables can.
Bitboard MOVEGEN_SQUARES_BETWEEN[64][64];
Bitboard MOVEGEN_LINES_STRAIGHT[64];
Bitboard MOVEGEN_LINES_DIAGONAL[64];
// [s][t] is the square just beyond t when going from s to t, or s itself when there is none.
uchar NEXT_SQUARE_IN_DIRECTION[64][64];
uchar IS_DIRECTION_FILERANK[64][64];
uchar IS_DIRECTION_DIAGONAL[64][64];
std::uint64_t ZOBRIST_SQUARE_PIECE[64][16];
std::uint64_t ZOBRIST_EPSQUARE[64];
std::uint64_t ZOBRIST_CASTLE[8];
std::uint64_t ZOBRIST_MOVE[2];

namespace {

// Multipliers that gather the inner squares of a diagonal into bits 58-63, by diagonal number.
constexpr Bitboard SLASH_MULTIPLIERS[15] = {0,
                                            0,
                                            0x0000100000000000ull,
                                            0x0000202000000000ull,
                                            0x0000404040000000ull,
                                            0x0000808080800000ull,
                                            0x0001010101010000ull,
                                            0x0002020202020200ull,
                                            0x0000020202020200ull,
                                            0x0000000202020200ull,
                                            0x0000000002020200ull,
                                            0x0000000000020200ull,
                                            0x0000000000000200ull,
                                            0,
                                            0};
// Indexed by rank + file, where the '/' table uses rank - file + 7. On the diagonal with sum 2 the
// only inner square is b2, bit 9; its multiplier is bit 49, so the product is bit 58 and the index
// after the shift by 58 is 1. The outer two entries at each end are 0 because those diagonals have
// no inner squares: their index is always 0.
constexpr Bitboard SLOSH_MULTIPLIERS[15] = {0,
                                            0,
                                            0x0002000000000000ull,
                                            0x0001040000000000ull,
                                            0x0000820800000000ull,
                                            0x0000410410000000ull,
                                            0x0000208208200000ull,
                                            0x0000104104104000ull,
                                            0x0000001041041000ull,
                                            0x0000000010410400ull,
                                            0x0000000000104100ull,
                                            0x0000000000001040ull,
                                            0x0000000000000010ull,
                                            0,
                                            0};

bool onBoard(int r, int f) { return r >= 0 && r < 8 && f >= 0 && f < 8; }

// Works on rank and file instead of adding to the square number, so that a step over the edge is
// dropped and does not wrap to the other side. A knight on a1 keeps only c2 and b3.
Bitboard stepMask(int s, const int (*steps)[2], int count) {
    Bitboard mask = 0;
    for (int i = 0; i < count; ++i) {
        int r = rankOf(s) + steps[i][0], f = fileOf(s) + steps[i][1];
        if (onBoard(r, f)) mask |= 1ull << (8 * r + f);
    }
    return mask;
}

// Walks from s in direction (dr, df), adding squares; stops after an edge square or after a
// square that the index marks as occupied. innerBit(r, f) gives the index bit of an inner square.
template <class InnerBit> Bitboard walk(int s, int dr, int df, int index, InnerBit innerBit) {
    Bitboard attacks = 0;
    int r = rankOf(s) + dr, f = fileOf(s) + df;
    while (onBoard(r, f)) {
        // Added before the test for a blocker, so the first occupied square belongs to the set,
        // whatever its colour. From a1 up the file with index 3 (a2 and a3 empty) the walk gives
        // a2, a3 and a4.
        attacks |= 1ull << (8 * r + f);
        int bit = innerBit(r, f);
        if (bit < 0 || !((index >> bit) & 1)) break;
        r += dr;
        f += df;
    }
    return attacks;
}

// The multipliers and shifts set here must agree with the bit numbers used by fileBit and rankBit,
// since fileAttacks and rankAttacks compute the index with the former and the entries are stored
// by the latter.
void initSlidingTables() {
    for (int s = 0; s < 64; ++s) {
        int f = fileOf(s), r = rankOf(s);
        // Brings the inner squares of ranks 2 to 7 to bits 56-61 of the product, the lowest rank
        // first. For a2 (bit 8) the factor's bit 48 gives bit 56, which is index bit 0; for a7
        // (bit 48) its bit 13 gives bit 61, index bit 5.
        MOVEGEN_MAGIC_FILE[s] = 0x0001020408102000ull >> f;
        MOVEGEN_MASK_FILE[s] = 0x0001010101010100ull << f;
        // The extra 1 skips the first file, so files b to g become index bits 0-5.
        MOVEGEN_SHIFT_RANK[s] = 8 * r + 1;
    }
    auto fileBit = [](int r, int) { return (r >= 1 && r <= 6) ? r - 1 : -1; };
    auto rankBit = [](int, int f) { return (f >= 1 && f <= 6) ? f - 1 : -1; };
    for (int s = 0; s < 64; ++s)
        for (int i = 0; i < 64; ++i) {
            MOVEGEN_ATTACK_FILE[s][i] = walk(s, -1, 0, i, fileBit) | walk(s, 1, 0, i, fileBit);
            MOVEGEN_ATTACK_RANK[s][i] = walk(s, 0, -1, i, rankBit) | walk(s, 0, 1, i, rankBit);
        }
}

// The masks take in the square itself when it is an inner square. That does no harm in the
// single-line tables, because a walk starts at the neighbouring square and never tests its own
// bit; initSliderLookups removes it.
void init_movegen_mask_diag() {
    for (int s = 0; s < 64; ++s) {
        int f = fileOf(s), r = rankOf(s);
        MOVEGEN_MASK_SLASH[s] = 0;
        MOVEGEN_MASK_SLOSH[s] = 0;
        for (int t = 0; t < 64; ++t) {
            int tf = fileOf(t), tr = rankOf(t);
            if (tr < 1 || tr > 6 || tf < 1 || tf > 6) continue;
            if (tr - tf == r - f) MOVEGEN_MASK_SLASH[s] |= 1ull << t;
            if (tr + tf == r + f) MOVEGEN_MASK_SLOSH[s] |= 1ull << t;
        }
        // r - f runs from -7 to 7, hence the 7 added to reach entries 0-14.
        MOVEGEN_MAGIC_SLASH[s] = SLASH_MULTIPLIERS[r - f + 7];
        MOVEGEN_MAGIC_SLOSH[s] = SLOSH_MULTIPLIERS[r + f];
    }
}

void initDiagonalAttacks() {
    for (int s = 0; s < 64; ++s) {
        // Inner squares of each diagonal are numbered by rising rank, starting at 0.
        int r = rankOf(s), f = fileOf(s);
        // An inner square needs file 1 or more, so its rank is at least 1 + (r - f). For a4 (rank
        // 3, file 0) that is 4: b5, c6 and d7 get bits 0, 1 and 2, the order in which the
        // multiplier delivers them.
        int slashFirstRank = std::max(1, 1 + (r - f)); // lowest inner rank on the '/' diagonal
        // Here the limit is file 6 at most. For h4 (rank 3, file 7) the first rank is 4, and the
        // inner squares are g5, f6 and e7.
        int sloshFirstRank = std::max(1, (r + f) - 6); // lowest inner rank on the '\' diagonal
        auto slashBit = [&](int tr, int tf) {
            return (tr >= 1 && tr <= 6 && tf >= 1 && tf <= 6) ? tr - slashFirstRank : -1;
        };
        auto sloshBit = [&](int tr, int tf) {
            return (tr >= 1 && tr <= 6 && tf >= 1 && tf <= 6) ? tr - sloshFirstRank : -1;
        };
        // A diagonal with fewer than six inner squares uses only the low index bits; entries that
        // differ only in the higher bits come out the same.
        for (int i = 0; i < 64; ++i) {
            MOVEGEN_ATTACK_SLASH[s][i] = walk(s, 1, 1, i, slashBit) | walk(s, -1, -1, i, slashBit);
            MOVEGEN_ATTACK_SLOSH[s][i] = walk(s, 1, -1, i, sloshBit) | walk(s, -1, 1, i, sloshBit);
        }
    }
}

// Every square's slice holds 2^(squares in its mask) entries: 102,400 for rooks, 5,248 for
// bishops.
namespace {

// The sizes are the exact sums of the slices. For rooks, 4 corners take 4096 entries, 24 other
// edge squares 2048 and 36 inner squares 1024, together 102,400. Both arrays sit in one struct so
// that a single block, 861,184 bytes, holds them.
struct SliderAttackTables {
    Bitboard rook[102400];
    Bitboard bishop[5248];
};

// The move generation and the evaluation read these sets at random, and 4 KiB pages would spread
// them over some 210 address translations: on Linux they live in one 2 MiB block, on one 2 MiB page
// where the kernel gives one; elsewhere, or when no block can be had, in static storage.
SliderAttackTables* makeSliderAttackTables() {
    static SliderAttackTables fallback;
#if defined(__linux__)
    constexpr std::size_t LARGE_PAGE_BYTES = std::size_t(2) << 20;
    static_assert(sizeof(SliderAttackTables) <= LARGE_PAGE_BYTES, "the slider sets fit one large page");
    // The block is never given back: ROOK_LOOKUP and BISHOP_LOOKUP keep pointers into it for the
    // rest of the run.
    if (void* block = std::aligned_alloc(LARGE_PAGE_BYTES, LARGE_PAGE_BYTES)) {
        // Has to come before the construction below, which zeroes the tables and so is the first
        // write to the pages.
        adviseLargePages(block, LARGE_PAGE_BYTES);
        return new (block) SliderAttackTables{};
    }
#endif
    return &fallback;
}

} // namespace

// Multipliers, found once by trying sparse random numbers, that send every occupancy of a square's
// mask to an index whose entry is that occupancy's attack set (two occupancies share an index only
// when their attack sets agree). The tests check every occupancy of every square.
constexpr Bitboard ROOK_MAGICS[64] = {
    0x008000908064c000ull, 0x0040200040001000ull, 0x0180100080a0010aull, 0x8880041000800800ull,
    0x1200100201200804ull, 0x0200020004011008ull, 0x2180010000800600ull, 0x0200005088210204ull,
    0x0400800040008021ull, 0x0400400020005000ull, 0x8240801000200080ull, 0x8611001004200900ull,
    0x008180800c001800ull, 0x0100800200800400ull, 0x0a02000102000408ull, 0x8020802300104280ull,
    0x0080004000402000ull, 0xe010104000402000ull, 0x0800808010002000ull, 0xa280210008100100ull,
    0x0001818014000800ull, 0xa002010100080400ull, 0x0080240001020870ull, 0x0001020004048845ull,
    0x0081826280004004ull, 0x2020810900284000ull, 0x0200100080802000ull, 0x0200080080100080ull,
    0x8083080100100500ull, 0x4406000901000400ull, 0x0005020080800100ull, 0x0090204200008114ull,
    0x0010400094800420ull, 0x0900804000802002ull, 0x0201001841002000ull, 0x4100080080801000ull,
    0x4540040080800800ull, 0x0002001004040020ull, 0x0281195814001002ull, 0x1240800040800100ull,
    0x0880042000524004ull, 0x02c080410206002cull, 0x0801200241050010ull, 0x8400080010008080ull,
    0x0008000500090010ull, 0x0082009084020008ull, 0x4012000108020004ull, 0x9000104d08860004ull,
    0x2004204114800100ull, 0x0148802112400300ull, 0x0202842000100880ull, 0x001b080080900080ull,
    0x001a002008100600ull, 0x0004008004020080ull, 0x5181000600040300ull, 0x0000044401128a00ull,
    0x8044110480002441ull, 0x2008110084402202ull, 0x90806005090010c1ull, 0x000420310a004a42ull,
    0x0023001004020801ull, 0x0882001008040102ull, 0x000230088118020cull, 0x0000019025040042ull,
};
// These numbers fit only the masks built in initSliderLookups and the a1 = 0 square numbering;
// changing either calls for a new set.
constexpr Bitboard BISHOP_MAGICS[64] = {
    0x0020428400408200ull, 0x2008010104210004ull, 0x02d0009200480190ull, 0x0018158b00010100ull,
    0x02c4042132048008ull, 0x020082202000c221ull, 0x4000421050080009ull, 0x0210140202022020ull,
    0x00c0101410042248ull, 0x0405204800d48080ull, 0x3800c89200420002ull, 0x180844124a020440ull,
    0x04403410a8002221ull, 0x4040209004200400ull, 0x084004020202a204ull, 0x3010002104022000ull,
    0x00200240a9110900ull, 0x2302800404080210ull, 0x0204188800240010ull, 0x8048000c01401200ull,
    0x120c001a11040900ull, 0x0000401200500440ull, 0x00004040840420a0ull, 0x0020930822880804ull,
    0x4044401090900161ull, 0x0034100015210804ull, 0x8004100009010120ull, 0x48c8080000820500ull,
    0x0080848004002000ull, 0x0801004012005044ull, 0x000080902c040400ull, 0x0004009005004100ull,
    0x0b103010048a0200ull, 0x8004100203181a00ull, 0x0800140200100080ull, 0x8401010800910040ull,
    0x0840010011290040ull, 0x40100214202e1000ull, 0x0842040040010840ull, 0x0028010040010860ull,
    0x00080202a2051000ull, 0x4200841008084204ull, 0x0021120110000d02ull, 0x48c1004208000084ull,
    0x0010088100414400ull, 0x0021101000420580ull, 0x0010040558401410ull, 0x200c0c82a1050205ull,
    0x0011108820088000ull, 0x0001011910120402ull, 0x1580008608091248ull, 0x8010018020880c02ull,
    0x20a1101032088480ull, 0x0080100408082800ull, 0x28100401140401c0ull, 0x8002102200930012ull,
    0x4001040082080200ull, 0x082200a498081808ull, 0x000508610080d003ull, 0x0052020044842402ull,
    0x4800a00140c84840ull, 0x5000000848080820ull, 0x0101086004240040ull, 0x0028280808005014ull,
};

// Fills one piece's lookups and table from the single-line tables.
template <class MaskOf, class AttacksOf>
void initSliderLookups(SliderLookup* lookups, Bitboard* table, const Bitboard* magics, MaskOf maskOf,
                       AttacksOf attacksOf) {
    // Start of the current square's slice. Slices follow one another without gaps, so the final
    // offset equals the size of the table.
    int offset = 0;
    for (int s = 0; s < 64; ++s) {
        // A slider's own square is always occupied by itself; keeping it in the mask would add an
        // index bit that says nothing.
        const Bitboard mask = maskOf(s) & ~(1ull << s);
        // Between 10 and 12 for rooks and between 5 and 9 for bishops. It is never 0, which
        // matters because a shift by 64 would be undefined.
        const int bits = popCount(mask);
        lookups[s] = {mask, magics[s], table + offset, unsigned(64 - bits)};
        Bitboard subset = 0;
        do {
            // The index must be computed just as sliderAttacks does it. The subset holds occupied
            // squares but the single-line functions expect empty ones, hence the complement.
            table[offset + ((subset * magics[s]) >> (64 - bits))] = attacksOf(s, ~subset);
            // Steps through every subset of the mask in rising order and returns to 0 after the
            // full mask. With mask 1010 in binary the values are 0000, 0010, 1000, 1010 and then
            // 0000 again. The loop tests at its end because the empty subset, which comes first,
            // also needs its entry.
            subset = (subset - mask) & mask;
        } while (subset);
        offset += 1 << bits;
    }
}

// Reads the file, rank and diagonal tables, so the three functions that fill them must have run.
void initRookAndBishopLookups() {
    // Static, so that the block is obtained once and a repeated call would refill the same one.
    static SliderAttackTables* const tables = makeSliderAttackTables();
    initSliderLookups(
        ROOK_LOOKUP, tables->rook, ROOK_MAGICS,
        [](int s) { return MOVEGEN_MASK_FILE[s] | (0x7Eull << (8 * rankOf(s))); },
        [](int s, Bitboard empty) { return fileAttacks(s, empty) | rankAttacks(s, empty); });
    initSliderLookups(
        BISHOP_LOOKUP, tables->bishop, BISHOP_MAGICS,
        [](int s) { return MOVEGEN_MASK_SLASH[s] | MOVEGEN_MASK_SLOSH[s]; },
        [](int s, Bitboard empty) { return slashAttacks(s, empty) | sloshAttacks(s, empty); });
}

void initPawnTables() {
    for (int s = 0; s < 64; ++s) {
        int f = fileOf(s);
        MOVEGEN_PAWN_MOVES[0][s] = s + 8 < 64 ? 1ull << (s + 8) : 0;
        MOVEGEN_PAWN_MOVES[1][s] = s - 8 >= 0 ? 1ull << (s - 8) : 0;
        Bitboard w = 0, b = 0;
        // The file tests keep captures from wrapping round the board: without this one, a2 (8) + 7
        // would give h2 (15) as a target.
        if (f > 0 && s + 7 < 64) w |= 1ull << (s + 7);
        if (f < 7 && s + 9 < 64) w |= 1ull << (s + 9);
        if (f > 0 && s - 9 >= 0) b |= 1ull << (s - 9);
        if (f < 7 && s - 7 >= 0) b |= 1ull << (s - 7);
        MOVEGEN_PAWN_CAPTURES[0][s] = w;
        MOVEGEN_PAWN_CAPTURES[1][s] = b;
    }
}

// The mask holds both squares that must be empty, the one passed over and the target: for e2 they
// are e3 and e4, and the target is e4. Elsewhere mask and target are 0. An empty mask passes any
// test for empty squares and 0 is also a1, so the origin must be checked against
// MOVEGEN_PAWN_DOUBLE_MASK_FROM.
void initDoubleSteps() {
    MOVEGEN_PAWN_DOUBLE_MASK_FROM[0] = 0x000000000000FF00ull;
    MOVEGEN_PAWN_DOUBLE_MASK_FROM[1] = 0x00FF000000000000ull;
    for (int s = 0; s < 64; ++s) {
        MOVEGEN_PAWN_DOUBLE_MASK[s] = 0;
        MOVEGEN_PAWN_DOUBLE_TARGET[s] = 0;
        if (rankOf(s) == 1) {
            MOVEGEN_PAWN_DOUBLE_MASK[s] = (1ull << (s + 8)) | (1ull << (s + 16));
            MOVEGEN_PAWN_DOUBLE_TARGET[s] = uchar(s + 16);
        } else if (rankOf(s) == 6) {
            MOVEGEN_PAWN_DOUBLE_MASK[s] = (1ull << (s - 8)) | (1ull << (s - 16));
            MOVEGEN_PAWN_DOUBLE_TARGET[s] = uchar(s - 16);
        }
    }
}

void init_zobrist_keys() {
    // The fixed seed and an engine whose output the C++ standard defines give the same keys in
    // every run and on every platform. Keys depend on the order of the draws: one more draw in the
    // middle changes all that follow.
    std::mt19937_64 engine(0);
    for (int s = 0; s < 64; ++s) {
        // All 16 codes get a key, including the four that stand for no piece; leaving those out
        // would shift the later draws.
        for (int p = 0; p < 16; ++p)
            ZOBRIST_SQUARE_PIECE[s][p] = engine();
        ZOBRIST_EPSQUARE[s] = engine();
    }
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 4; ++i)
            ZOBRIST_CASTLE[4 * c + i] = engine();
        ZOBRIST_MOVE[c] = engine();
    }
}

int sign(int x) { return (x > 0) - (x < 0); }

void initLineTables() {
    for (int s = 0; s < 64; ++s) {
        MOVEGEN_LINES_STRAIGHT[s] = MOVEGEN_LINES_DIAGONAL[s] = 0;
        for (int t = 0; t < 64; ++t) {
            int dr = rankOf(t) - rankOf(s), df = fileOf(t) - fileOf(s);
            bool fileRank = t != s && (dr == 0 || df == 0);
            bool diagonal = t != s && (dr == df || dr == -df);
            IS_DIRECTION_FILERANK[s][t] = fileRank;
            IS_DIRECTION_DIAGONAL[s][t] = diagonal;
            if (fileRank) MOVEGEN_LINES_STRAIGHT[s] |= 1ull << t;
            if (diagonal) MOVEGEN_LINES_DIAGONAL[s] |= 1ull << t;
            MOVEGEN_SQUARES_BETWEEN[s][t] = 0;
            // The defaults for pairs that share no line, for s == t, and for lines that leave the
            // board beyond t.
            NEXT_SQUARE_IN_DIRECTION[s][t] = uchar(s);
            // The loop below ends only on reaching t, so pairs that are not aligned must not get
            // there.
            if (!fileRank && !diagonal) continue;
            int sr = sign(dr), sf = sign(df);
            for (int r = rankOf(s) + sr, f = fileOf(s) + sf; 8 * r + f != t; r += sr, f += sf)
                MOVEGEN_SQUARES_BETWEEN[s][t] |= 1ull << (8 * r + f);
            // One step further in the same direction. For a1 and c3 the square between is b2 and
            // the next one d4; for a1 and h8 the step leaves the board and the entry stays a1.
            int nr = rankOf(t) + sr, nf = fileOf(t) + sf;
            if (onBoard(nr, nf)) NEXT_SQUARE_IN_DIRECTION[s][t] = uchar(8 * nr + nf);
        }
    }
}

} // namespace

void init() {
    // Letters that name no piece keep 0. The case gives the colour: 'P' becomes 1 and 'p' becomes
    // 9.
    for (int i = 0; i < 128; ++i)
        NAME_TO_PIECE[i] = 0;
    for (int code = 0; code < 16; ++code)
        NAME_TO_PIECE[uchar(PIECE_TO_NAME[code])] = uchar(code);

    for (int s = 0; s < 64; ++s)
        SQUARE_TO_BITBOARD[s] = 1ull << s;

    static constexpr int KING_STEPS[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                             {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    static constexpr int KNIGHT_STEPS[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                               {1, -2},  {1, 2},  {2, -1},  {2, 1}};
    for (int s = 0; s < 64; ++s) {
        MOVEGEN_MASK_KING[s] = stepMask(s, KING_STEPS, 8);
        MOVEGEN_MASK_KNIGHT[s] = stepMask(s, KNIGHT_STEPS, 8);
    }

    // The first three calls must come before initRookAndBishopLookups, which reads their tables.
    // The calls after it use none of the earlier results.
    initSlidingTables();
    init_movegen_mask_diag();
    initDiagonalAttacks();
    initRookAndBishopLookups();
    initPawnTables();
    initDoubleSteps();
    init_zobrist_keys();
    initLineTables();
}
