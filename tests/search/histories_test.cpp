// The histories type: the success counters' cutoff bonus and aging by squares, the counter moves by
// the squares of the move they answer, and clear, which forgets every table.
#include <gtest/gtest.h>

#include "core/tables.h"
#include "search/histories.h"

namespace {

Move quiet(int from, int to, int piece = WHITE_ROOK) { return makeMoveWord(from, to, piece); }

TEST(SearchHistories, CutoffsCountTheMoveAndTheOnesTriedBeforeAndAgingHalvesThem) {
    SearchHistories h;
    const Move tried[] = {quiet(0, 8), quiet(0, 16), quiet(0, 24)};
    const Move cut = quiet(0, 1);
    struct Case {
        int depth; // sixteenths of a ply
        std::uint64_t bonus;
    };
    const Case cases[] = {{16, 1}, {160, 100}, {15, 0}, {1024, 4096}};
    std::uint64_t success = 0, before = 0;
    for (const Case& c : cases) {
        h.countCutoff(cut, tried, 2, c.depth); // the third move came after the cutoff
        success += c.bonus;
        before += c.bonus;
        EXPECT_EQ(h.success[cut & 0xFFFF], success) << c.depth;
        EXPECT_EQ(h.tried[tried[0] & 0xFFFF], before) << c.depth;
        EXPECT_EQ(h.tried[tried[1] & 0xFFFF], before) << c.depth;
        EXPECT_EQ(h.tried[tried[2] & 0xFFFF], 0u) << c.depth;
        EXPECT_EQ(h.tried[cut & 0xFFFF], 0u) << c.depth;
    }
    // Aging reaches every pair of squares, the corners too.
    const Move corner = quiet(63, 0);
    h.countCutoff(corner, &corner, 0, 160);
    h.ageCounters();
    EXPECT_EQ(h.success[cut & 0xFFFF], success / 2);
    EXPECT_EQ(h.tried[tried[0] & 0xFFFF], before / 2);
    EXPECT_EQ(h.success[corner & 0xFFFF], 50u);
}

TEST(SearchHistories, CounterMovesGoByTheSquaresOfTheMoveAnswered) {
    SearchHistories h;
    const Move answered = makeMoveWord(52, 36, BLACK_PAWN);
    const Move reply = quiet(6, 21, WHITE_KNIGHT);
    EXPECT_EQ(h.counterMove(answered), NO_MOVE);
    h.setCounterMove(answered, reply);
    EXPECT_EQ(h.counterMove(answered), reply);
    // The same squares with another piece or a capture flag: the same entry.
    EXPECT_EQ(h.counterMove(makeMoveWord(52, 36, BLACK_QUEEN, WHITE_PAWN)), reply);
    EXPECT_EQ(h.counterMove(makeMoveWord(52, 44, BLACK_PAWN)), NO_MOVE);
}

TEST(SearchHistories, ClearForgetsEveryTable) {
    SearchHistories h;
    const Move m = quiet(3, 59);
    std::int16_t* rows[2] = {h.rowAfter(quiet(0, 8)), h.rowAfter(quiet(8, 16))};
    h.countCutoff(m, &m, 1, 160);
    h.setCounterMove(m, m);
    h.updateQuiet(&m, 0, 8, rows);
    h.updateCorrection(WHITE, 12345, 0, 40, 10);
    ASSERT_NE(h.quietScore(m, rows), 0);
    ASSERT_NE(h.correctedEval(0, WHITE, 12345, 100), 0);
    h.clear();
    EXPECT_EQ(h.success[m & 0xFFFF], 0u);
    EXPECT_EQ(h.tried[m & 0xFFFF], 0u);
    EXPECT_EQ(h.counterMove(m), NO_MOVE);
    EXPECT_EQ(h.quietScore(m, rows), 0);
    EXPECT_EQ(h.correctedEval(0, WHITE, 12345, 100), 0);
}

} // namespace
