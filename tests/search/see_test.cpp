// Static exchange evaluation: values of single moves, x-rays through the hidden lists, whole lists
// valued at once, and the bitboard exchange against a square-by-square reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "search/search_test_fixture.h"

namespace {

// The exchange walked square by square on the mailbox, as the engine first valued it: attacker
// lists per side in ascending value, and a hidden list per side that takes the slider found behind
// each piece that has captured. The engine's bitboard exchange must give the same value for every
// move.
struct ReferenceExchange {
    const Board& board;
    unsigned char hidden[2][32];
    int hiddenCount[2] = {0, 0};

    void reveal(int usedWhite, int usedBlack, int target, int square) {
        int s = NEXT_SQUARE_IN_DIRECTION[target][square];
        while (s != target && board.mailbox[s] == 0)
            s = NEXT_SQUARE_IN_DIRECTION[target][s];
        if (s == target) return;
        int code = board.mailbox[s];
        bool diagonalSlider = (code & 5) == 5 && IS_DIRECTION_DIAGONAL[target][s];
        bool straightSlider = (code & 6) == 6 && IS_DIRECTION_FILERANK[target][s];
        if (!diagonalSlider && !straightSlider) return;
        int colour = pieceColor(code);
        int used = colour == WHITE ? usedWhite : usedBlack;
        int pos = hiddenCount[colour];
        if (pos >= 32) return;
        int value = PIECE_VALUES[pieceType(code)];
        while (pos > used && PIECE_VALUES[pieceType(board.mailbox[hidden[colour][pos - 1]])] > value) {
            hidden[colour][pos] = hidden[colour][pos - 1];
            pos--;
        }
        hidden[colour][pos] = static_cast<unsigned char>(s);
        hiddenCount[colour]++;
    }
};

int referenceSee(const Board& board, Move m) {
    constexpr int NONE = 99901;
    const int target = moveTo(m), from = moveFrom(m), mover = pieceColor(movePieceCode(m));
    unsigned char direct[2][32];
    int directCount[2] = {0, 0};
    const Bitboard diagonal = bishopAttacks(target, board.bitboards[EMPTY_SQUARES]);
    const Bitboard straight = rookAttacks(target, board.bitboards[EMPTY_SQUARES]);
    for (int colour = WHITE; colour <= BLACK; colour++) {
        const Bitboard* own = board.bitboards + 8 * colour;
        const Bitboard sets[6] = {own[PAWN] & MOVEGEN_PAWN_CAPTURES[colour ^ 1][target],
                                  own[KNIGHT] & MOVEGEN_MASK_KNIGHT[target],
                                  own[BISHOP] & diagonal,
                                  own[ROOK] & straight,
                                  own[QUEEN] & (diagonal | straight),
                                  own[KING] & MOVEGEN_MASK_KING[target]};
        for (Bitboard set : sets)
            for (; set; set &= set - 1)
                direct[colour][directCount[colour]++] = uchar(lowestSquare(set));
    }
    ReferenceExchange ex{board, {}};
    int hiddenUsed[2] = {0, 0}, directUsed[2] = {0, 0};
    ex.reveal(0, 0, target, from);
    int gain[64];
    int n = 0;
    gain[0] = PIECE_VALUES_SEE[pieceType(moveCaptured(m))];
    int onTarget = PIECE_VALUES_SEE[pieceType(movePieceCode(m))];
    int side = mover ^ 1;
    while (n < 62) {
        gain[n + 1] = onTarget - gain[n];
        int& d = directUsed[side];
        if (side == mover)
            while (d < directCount[side] && direct[side][d] == from)
                d++;
        int directValue =
            d < directCount[side] ? PIECE_VALUES_SEE[pieceType(board.mailbox[direct[side][d]])] : NONE;
        int& h = hiddenUsed[side];
        int hiddenValue =
            h < ex.hiddenCount[side] ? PIECE_VALUES_SEE[pieceType(board.mailbox[ex.hidden[side][h]])] : NONE;
        int square;
        if (hiddenValue < directValue) {
            square = ex.hidden[side][h++];
            onTarget = hiddenValue;
        } else if (directValue < NONE) {
            square = direct[side][d++];
            onTarget = directValue;
        } else {
            break;
        }
        ex.reveal(hiddenUsed[WHITE], hiddenUsed[BLACK], target, square);
        n++;
        side ^= 1;
    }
    for (int k = n - 1; k >= 0; k--)
        gain[k] = std::min(gain[k], -gain[k + 1]);
    return gain[0];
}

// Every pseudo-legal move of the position, valued as one list, against the reference.
void expectSameAsReference(SearchEngine& e, const char* where) {
    Move moves[MAX_MOVES];
    const int n = e.board.generateMoves(moves);
    int values[MAX_MOVES];
    e.searcher.getSeeVals(values, moves, n);
    for (int i = 0; i < n; i++)
        ASSERT_EQ(values[i], referenceSee(e.board, moves[i]))
            << where << ": " << e.board.getFen() << " move " << std::hex << moves[i];
}

struct SeeCase {
    const char* what;
    const char* fen;
    const char* move;
    int value;
};

const SeeCase SEE_CASES[] = {
    {"pawn takes an undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 300},
    {"pawn takes a knight defended by a pawn", "4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 200},
    {"queen takes a pawn defended by a pawn", "4k3/2p5/3p4/8/8/8/3Q4/4K3 w - - 0 1", "d2d6", -800},
    {"rook x-ray: the rook behind joins after the recapture", "rr2k3/8/8/8/8/8/R7/R3K3 w - - 0 1", "a2a8",
     500},
    {"without the rook behind the recapture wins the exchange", "rr2k3/8/8/8/8/8/R7/4K3 w - - 0 1", "a2a8",
     0},
    {"bishop behind its own queen joins after the queen", "4k3/6p1/5p2/8/8/8/1Q6/B3K3 w - - 0 1", "b2f6",
     100 - 900 + 100},
    {"same queen capture without the bishop behind", "4k3/6p1/5p2/8/8/8/1Q6/4K3 w - - 0 1", "b2f6", -800},
    {"quiet move to a square attacked by a pawn", "4k3/8/3p4/8/5N2/8/8/4K3 w - - 0 1", "f4e5", -300},
    {"quiet move to an unattacked square", "4k3/8/8/8/5N2/8/8/4K3 w - - 0 1", "f4g6", 0},
    {"king takes a defended piece", "4k3/8/8/8/8/2b5/3n4/4K3 w - - 0 1", "e1d2", 300 - 99900},
    {"king takes an undefended piece", "4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1d2", 300},
    {"en passant capture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", 100},
    {"black pawn takes a defended rook", "4k3/8/8/3p4/4R3/5P2/8/4K3 b - - 0 1", "d5e4", 400},
    {"cheapest recapture first: the pawn, not the queen", "3qk3/8/2p5/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 0},
    {"capture of a piece defended by both x-ray and direct attackers", "3rk3/3r4/8/8/8/8/3R4/3RK3 w - - 0 1",
     "d2d7", 0},
};

TEST(StaticExchange, ValuesOfSingleMoves) {
    for (const SeeCase& c : SEE_CASES) {
        engine().set(c.fen);
        Move m = engine().move(c.move);
        ASSERT_NE(movePieceCode(m), 0) << c.what;
        int value = 12345;
        engine().searcher.getSeeVals(&value, &m, 1);
        EXPECT_EQ(value, c.value) << c.what << " (" << c.fen << " " << c.move << ")";
    }
}

TEST(StaticExchange, AWholeListGetsTheValuesOfSingleMoves) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R b KQ - 1 8",
        "3rk3/3r4/2n5/3p4/2BP4/8/3R4/3RK3 w - - 0 1",
    };
    for (const char* fen : fens) {
        engine().set(fen);
        Move moves[MAX_MOVES];
        int n = engine().board.generateMoves(moves);
        int together[MAX_MOVES];
        engine().searcher.getSeeVals(together, moves, n);
        for (int i = 0; i < n; i++) {
            int alone = 0;
            engine().searcher.getSeeVals(&alone, &moves[i], 1);
            EXPECT_EQ(together[i], alone) << fen << " move " << i;
        }
    }
    int untouched = 7;
    Move m = NO_MOVE;
    engine().searcher.getSeeVals(&untouched, &m, 0);
    engine().searcher.getSeeVals(&untouched, &m, -3);
    EXPECT_EQ(untouched, 7);
}

TEST(StaticExchange, HiddenSlidersAreInsertedByValueAfterTheUsedPart) {
    // Seen from d5: behind the pawn on e4 stands a queen on f3, behind the queen a bishop on g2.
    // The unused part of a list stays in ascending value; the used part is never reordered.
    engine().set("4k3/8/8/3p4/4P3/5Q2/6B1/4K3 w - - 0 1");
    ReferenceExchange s{engine().board, {}};
    unsigned char(&hidden)[2][32] = s.hidden;
    int(&count)[2] = s.hiddenCount;
    const int d5 = 35, e4 = 28, f3 = 21, g2 = 14;
    s.reveal(0, 0, d5, e4);
    ASSERT_EQ(count[WHITE], 1);
    EXPECT_EQ(hidden[WHITE][0], f3);
    s.reveal(0, 0, d5, f3); // the bishop on g2 is cheaper: goes first
    ASSERT_EQ(count[WHITE], 2);
    EXPECT_EQ(hidden[WHITE][0], g2);
    EXPECT_EQ(hidden[WHITE][1], f3);
    count[WHITE] = 1; // forget the bishop
    hidden[WHITE][0] = f3;
    s.reveal(1, 0, d5, f3); // the queen is used: the bishop goes after
    ASSERT_EQ(count[WHITE], 2);
    EXPECT_EQ(hidden[WHITE][0], f3);
    EXPECT_EQ(hidden[WHITE][1], g2);
    count[WHITE] = 0;
    s.reveal(0, 0, d5, g2); // nothing behind g2
    EXPECT_EQ(count[WHITE], 0);
    EXPECT_EQ(count[BLACK], 0);
}

// Which of two equal attackers captures first decides which sliders behind them join, and so the
// value: positions where the order matters, then positions along random games and random boards
// crowded with sliders, every move against the square-by-square reference.
TEST(StaticExchange, BitboardExchangeMatchesTheSquareWalkOnEveryMove) {
    const char* fens[] = {
        // Two queens on d5's lines, a bishop behind one and a rook behind the other.
        "4k3/8/1b6/2q5/3p2qr/8/8/3RK3 w - - 0 1",
        // Rook batteries on both sides of a file and a rank; a king in the exchange.
        "3rk3/3r4/8/rr1p2RR/8/8/3R4/3RK3 w - - 0 1",
        // Knights and bishops of equal value, a queen behind a pawn, a promotion by capture.
        "1n1qk3/2P5/1N1b4/4p3/3B1N2/2Q5/8/4K3 w - - 0 1",
        // En passant with a rook behind the captured pawn's file.
        "4k3/3r4/8/3pP3/8/8/8/3RK3 w - d6 0 2",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    };
    for (const char* fen : fens) {
        engine().set(fen);
        expectSameAsReference(engine(), "fixed position");
        if (HasFatalFailure()) return;
    }

    std::mt19937 rng(2026);
    for (int game = 0; game < 30; game++) {
        engine().set("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        for (int ply = 0; ply < 120; ply++) {
            expectSameAsReference(engine(), "random game");
            if (HasFatalFailure()) return;
            Move m = NO_MOVE;
            std::vector<Move> legal;
            Move moves[MAX_MOVES];
            const int n = engine().board.generateMoves(moves);
            for (int i = 0; i < n; i++) {
                const bool side = engine().board.sideToMove;
                engine().board.move(moves[i]);
                if (!engine().board.isInCheck(side)) legal.push_back(moves[i]);
                engine().board.undoMove(moves[i]);
            }
            if (legal.empty()) break;
            m = legal[rng() % legal.size()];
            engine().board.move(m);
        }
    }

    const uchar codes[10] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN,
                             BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};
    for (int trial = 0; trial < 400; trial++) {
        engine().set(trial % 2 ? "4k3/8/8/8/8/8/8/4K3 b - - 0 1" : "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        const int pieces = 4 + int(rng() % 24);
        for (int i = 0; i < pieces; i++) {
            const int square = int(rng() % 64);
            uchar code = codes[rng() % 10];
            if (pieceType(code) == PAWN && (square < 8 || square >= 56)) continue;
            if (engine().board.mailbox[square] == 0) engine().board.insertPiece(code, uchar(square));
        }
        expectSameAsReference(engine(), "random board");
        if (HasFatalFailure()) return;
    }
}

} // namespace
