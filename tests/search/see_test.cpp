// Static exchange evaluation: values of single moves, x-rays through the hidden lists, and whole
// lists valued at once.
#include <gtest/gtest.h>

#include "search/search_test_fixture.h"

namespace {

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
    {"rook x-ray: the rook behind joins after the recapture", "rr2k3/8/8/8/8/8/R7/R3K3 w - - 0 1", "a2a8", 500},
    {"without the rook behind the recapture wins the exchange", "rr2k3/8/8/8/8/8/R7/4K3 w - - 0 1", "a2a8", 0},
    {"bishop behind its own queen joins after the queen", "4k3/6p1/5p2/8/8/8/1Q6/B3K3 w - - 0 1", "b2f6", 100 - 900 + 100},
    {"same queen capture without the bishop behind", "4k3/6p1/5p2/8/8/8/1Q6/4K3 w - - 0 1", "b2f6", -800},
    {"quiet move to a square attacked by a pawn", "4k3/8/3p4/8/5N2/8/8/4K3 w - - 0 1", "f4e5", -300},
    {"quiet move to an unattacked square", "4k3/8/8/8/5N2/8/8/4K3 w - - 0 1", "f4g6", 0},
    {"king takes a defended piece", "4k3/8/8/8/8/2b5/3n4/4K3 w - - 0 1", "e1d2", 300 - 99900},
    {"king takes an undefended piece", "4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1d2", 300},
    {"en passant capture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", 100},
    {"black pawn takes a defended rook", "4k3/8/8/3p4/4R3/5P2/8/4K3 b - - 0 1", "d5e4", 400},
    {"cheapest recapture first: the pawn, not the queen", "3qk3/8/2p5/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 0},
    {"capture of a piece defended by both x-ray and direct attackers",
     "3rk3/3r4/8/8/8/8/3R4/3RK3 w - - 0 1", "d2d7", 0},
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
    unsigned char hidden[2][32] = {};
    int count[2] = {0, 0};
    Searcher& s = engine().searcher;
    const int d5 = 35, e4 = 28, f3 = 21, g2 = 14;
    s.revealSlidingAttacker(hidden, count, 0, 0, d5, e4);
    ASSERT_EQ(count[WHITE], 1);
    EXPECT_EQ(hidden[WHITE][0], f3);
    s.revealSlidingAttacker(hidden, count, 0, 0, d5, f3); // the bishop on g2 is cheaper: goes first
    ASSERT_EQ(count[WHITE], 2);
    EXPECT_EQ(hidden[WHITE][0], g2);
    EXPECT_EQ(hidden[WHITE][1], f3);
    count[WHITE] = 1;                                     // forget the bishop
    hidden[WHITE][0] = f3;
    s.revealSlidingAttacker(hidden, count, 1, 0, d5, f3); // the queen is used: the bishop goes after
    ASSERT_EQ(count[WHITE], 2);
    EXPECT_EQ(hidden[WHITE][0], f3);
    EXPECT_EQ(hidden[WHITE][1], g2);
    count[WHITE] = 0;
    s.revealSlidingAttacker(hidden, count, 0, 0, d5, g2); // nothing behind g2
    EXPECT_EQ(count[WHITE], 0);
    EXPECT_EQ(count[BLACK], 0);
}

} // namespace
