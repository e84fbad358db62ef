// The SAN writer against hand-checked moves: piece letters, captures, the three ways of telling two
// pieces apart, castling, en passant, promotion, check and mate.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "core/san.h"

namespace {

struct SanCase {
    const char* fen;
    int from, to;
    uchar promotion; // piece code, 0 for none
    const char* san;
};

constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

TEST(SanTest, WritesTheStandardNotation) {
    const SanCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", sq("e2"), sq("e4"), 0, "e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", sq("g1"), sq("f3"), 0, "Nf3"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", sq("e4"), sq("d5"), 0, "exd5"},
        // Knights on b1 and f3 both reach d2: the file tells them apart.
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", sq("b1"), sq("d2"), 0, "Nbd2"},
        // Rooks on a1 and a5 share the file: the rank tells them apart.
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", sq("a1"), sq("a3"), 0, "R1a3"},
        // Queens on d4, d6 and f4 all reach e5: d4 shares a file with one and a rank with the other.
        {"k7/8/3Q4/8/3Q1Q2/8/8/7K w - - 0 1", sq("d4"), sq("e5"), 0, "Qd4e5"},
        // A second knight pinned to its king cannot go there: no disambiguation.
        {"4k3/8/8/8/8/8/3N4/r1N1K3 w - - 0 1", sq("d2"), sq("b3"), 0, "Nb3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", sq("e1"), sq("g1"), 0, "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", sq("e8"), sq("c8"), 0, "O-O-O"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", sq("e5"), sq("d6"), 0, "exd6"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", sq("e7"), sq("e8"), WHITE_QUEEN, "e8=Q"},
        {"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", sq("e7"), sq("d8"), WHITE_KNIGHT, "exd8=N"},
        {"k7/8/8/8/8/8/8/K3R3 w - - 0 1", sq("e1"), sq("e8"), 0, "Re8+"},
        {"k7/8/1K6/8/8/8/8/4R3 w - - 0 1", sq("e1"), sq("e8"), 0, "Re8#"},
    };
    for (const SanCase& c : cases) {
        Board board;
        ASSERT_TRUE(board.setFen(c.fen)) << c.fen;
        const std::string before = board.getFen();
        const Move m = board.squaresToMove(uchar(c.from), uchar(c.to), c.promotion);
        EXPECT_EQ(moveToSan(board, m), c.san) << c.fen;
        EXPECT_EQ(board.getFen(), before) << "the board is left as it was: " << c.fen;
    }
}

TEST(SanTest, LegalMovesLeaveOutThePinnedPiece) {
    Board board;
    // The knight on c1 shields its king from the rook: only the king's five moves are legal.
    ASSERT_TRUE(board.setFen("4k3/8/8/8/8/8/8/r1N1K3 w - - 0 1"));
    Move moves[256];
    const int n = generateLegalMoves(board, moves);
    EXPECT_EQ(n, 5);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(moveFrom(moves[i]), sq("e1")) << "only the king moves";
}

} // namespace
