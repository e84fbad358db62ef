// The rules that end a game on the board, and why: mate, stalemate, fifty moves, threefold
// repetition, and material too scant for either side to mate.
#include <gtest/gtest.h>

#include <utility>

#include "core/board.h"
#include "core/gameend.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct EndCase {
    const char* fen;
    bool ends;
    GameEnd end;
    int result;
};

TEST(GameEndRules, EndGamesByTheRulesAndByMaterial) {
    const EndCase cases[] = {
        {START, false, END_LENGTH, 0},
        {"k7/8/1K6/8/8/8/8/4R3 b - - 0 1", false, END_LENGTH, 0},       // only in check, a7... free
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", true, END_CHECKMATE, 1},  // back-rank mate of Black
        {"6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1", true, END_CHECKMATE, -1}, // and of White
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", true, END_STALEMATE, 0},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 100 80", true, END_FIFTY_MOVES, 0}, // pawns do not save it
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true, END_MATERIAL, 0},
        {"4k1n1/8/8/8/8/8/8/2B1K3 b - - 0 1", true, END_MATERIAL, 0},
        {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", true, END_MATERIAL, 0},
        {"4k3/8/8/8/8/8/8/1BN1K3 w - - 0 1", false, END_LENGTH, 0}, // bishop and knight can mate
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", false, END_LENGTH, 0},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false, END_LENGTH, 0},
    };
    for (const EndCase& c : cases) {
        Board board;
        ASSERT_TRUE(board.setFen(c.fen)) << c.fen;
        GameEnd end = END_LENGTH;
        int result = 7;
        EXPECT_EQ(rulesEndGame(board, end, result), c.ends) << c.fen;
        if (!c.ends) continue;
        EXPECT_EQ(end, c.end) << c.fen;
        EXPECT_EQ(result, c.result) << c.fen;
    }

    // Threefold repetition: the knights go out and back twice.
    Board board;
    ASSERT_TRUE(board.setFen(START));
    GameEnd end = END_LENGTH;
    int result = 7;
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(rulesEndGame(board, end, result));
        for (auto [from, to] : {std::pair{6, 21}, {62, 45}, {21, 6}, {45, 62}})
            board.move(board.squaresToMove(uchar(from), uchar(to)));
    }
    EXPECT_TRUE(rulesEndGame(board, end, result));
    EXPECT_EQ(end, END_REPETITION);
    EXPECT_EQ(result, 0);
}

} // namespace
