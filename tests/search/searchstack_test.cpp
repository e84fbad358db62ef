// The strong search's stack: an entry for every game ply a node can reach (the last node with a move
// writes the next entry's killers), the killers' replacement, and searches at both ends.
#include <gtest/gtest.h>

#include "core/movetext.h"
#include "search/search_test_fixture.h"
#include "search/strong_profile.h"

namespace {

TEST(SearchStack, KillersKeepTheTwoLatestDistinctMovesAndClearEverywhere) {
    static SearchStack stack; // about 4 MiB: kept off the test's stack
    const Move a = makeMoveWord(12, 28, WHITE_PAWN), b = makeMoveWord(6, 21, WHITE_KNIGHT),
               c = makeMoveWord(1, 18, WHITE_KNIGHT);
    SearchStackEntry& first = stack.at(0);
    SearchStackEntry& last = stack.at(SearchStack::ENTRIES - 1);
    EXPECT_NE(&first, &last);
    struct Step {
        Move added;
        Move killers[2];
    };
    const Step steps[] = {{a, {a, NO_MOVE}}, {b, {b, a}}, {b, {b, a}}, {a, {a, b}}, {c, {c, a}}};
    for (const Step& s : steps) {
        first.addKiller(s.added);
        last.addKiller(s.added);
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(first.killers[k], s.killers[k]) << moveToString(s.added) << " " << k;
            EXPECT_EQ(last.killers[k], s.killers[k]) << moveToString(s.added) << " " << k;
        }
    }
    stack.clearKillers();
    for (Move m : {first.killers[0], first.killers[1], last.killers[0], last.killers[1]})
        EXPECT_EQ(m, NO_MOVE);
}

// Every game ply a node of the strong search can be at (below MAX_GAME_PLIES: the position at
// MAX_GAME_PLIES is only evaluated) has its entry, and the one after it too.
TEST(SearchStack, TheStrongSearchRunsAtBothEndsOfTheGame) {
    static_assert(SearchStack::ENTRIES >= MAX_GAME_PLIES + 1);
    StrongProfile profile;
    const char* fens[] = {
        START_FEN,
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 999", // game ply 1997
        "4k3/8/8/8/8/8/4p3/R3K3 b - - 0 1000",                                // 1999, the last with a move
    };
    for (const char* fen : fens) {
        SearchEngine& e = engine();
        e.set(fen);
        EXPECT_NE(e.think(6), NO_MOVE) << fen;
        EXPECT_LE(e.searcher.maxPly, MAX_GAME_PLIES) << fen;
        // The root's own entry holds its evaluation, for the improving test two plies down.
        EXPECT_EQ(e.searcher.stack.at(e.board.ply).staticEval, e.searcher.staticScore()) << fen;
    }
}

} // namespace
