/*
 * Counts the move sequences of a given depth and compares the totals with known numbers, which
 * exposes errors in generating, playing or undoing moves. One board serves a whole test and is set
 * up again for each position, and the first test also checks that a count leaves it unchanged. The
 * last tests fix what perft returns for depths it does not search.
 */
#include <gtest/gtest.h>

#include "core/perft.h"

namespace {

struct PerftCase {
    const char* fen;
    std::vector<std::uint64_t> counts; // depths 1, 2, ...
};

// The first row can be checked by hand: White has 20 moves and Black 20 replies to each, which
// makes 400 at depth 2.
const PerftCase PERFT_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281, 4865609}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862, 4085603}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
};

TEST(Perft, KnownNodeCounts) {
    Board board{};
    for (const PerftCase& c : PERFT_CASES) {
        ASSERT_TRUE(board.setFen(c.fen)) << c.fen;
        const std::string before = board.getFen();
        // The FEN text does not show the key, so a key left wrong by undoing moves would go
        // unnoticed without its own comparison.
        const std::uint64_t key = board.key;
        for (size_t d = 0; d < c.counts.size(); ++d)
            EXPECT_EQ(perft(&board, int(d + 1), false), c.counts[d]) << c.fen << " depth " << d + 1;
        EXPECT_EQ(board.getFen(), before);
        EXPECT_EQ(board.key, key);
    }
}

// Positions that stress the special rules, each at one depth.
struct DeepCase {
    const char* what;
    const char* fen;
    int depth;
    std::uint64_t count;
};

// There is a single total per position, so a mismatch tells only which rule to look at; the text
// in the first field names it in the failure message.
const DeepCase SPECIAL_RULE_CASES[] = {
    {"en passant would expose the king", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"en passant would expose the king 2", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
    {"en passant gives discovered check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"castling rights lost by rook capture", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"castling across attacked squares", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    {"promotion out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"under-promotion gives check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"double check", "8/5k2/8/5N2/5Q2/2K5/8/8 w - - 0 1", 4, 23527},
    {"under-promotions with capture", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, 182838},
};

TEST(Perft, SpecialRules) {
    Board board{};
    for (const DeepCase& c : SPECIAL_RULE_CASES) {
        ASSERT_TRUE(board.setFen(c.fen)) << c.what;
        EXPECT_EQ(perft(&board, c.depth, false), c.count) << c.what;
    }
}

TEST(Perft, DepthZeroAndOutOfRange) {
    Board board{};
    ASSERT_TRUE(board.setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    // Depth 0 counts the position itself. Negative and too large depths give 0, which no real
    // count at depth 0 could be.
    EXPECT_EQ(perft(&board, 0, false), 1u);
    EXPECT_EQ(perft(&board, -1, false), 0u);
    EXPECT_EQ(perft(&board, 100, false), 0u);
    EXPECT_EQ(perft(&board, 1000000, false), 0u);
}

// The ply is twice the completed full moves plus one for Black to move: 2 x 999 + 1 = 1999.
TEST(Perft, NeverRunsPastTheGameHistory) {
    Board board{};
    // Full-move 1000 with Black to move: ply 1999, one move of room.
    ASSERT_TRUE(board.setFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1000"));
    EXPECT_EQ(board.ply, 1999);
    EXPECT_EQ(perft(&board, 1, false), 5u);
    // The lone king on e8 has five moves, which fit, but a second ply does not. The whole count is
    // then refused with 0 instead of returning a partial total.
    EXPECT_EQ(perft(&board, 2, false), 0u);
}

} // namespace
