// The driver and the output functions inside the test process, on the global objects: what the time
// commands store, and the exact text of thinking lines, moves and results.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "core/board.h"
#include "frontend/globals.h"
#include "frontend/output.h"
#include "frontend/xboard.h"
#include "search/player.h"

namespace {

// Runs the driver on input until its end and returns what it wrote.
std::string runDriver(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    // The old buffers are kept because std::cin and std::cout outlive this call. They must be put
    // back before the local string streams are destroyed, or the global streams would point at
    // dead buffers.
    std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::cin.clear();
    xboardProtocol();
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    return out.str();
}

// Captures standard output while f runs.
template <class F> std::string captureOutput(F f) {
    std::ostringstream out;
    // While f runs, whatever is written to std::cout lands in the local string. The old buffer
    // goes back before that string stream is destroyed.
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    f();
    std::cout.rdbuf(old);
    return out.str();
}

} // namespace

TEST(XboardDriver, TimeCommandsSetTheControlAndTheClocks) {
    // Times are in microseconds: "level 40 5 0" gives 5 * 60 * 1000000 = 300000000, while time and
    // otime count centiseconds, so "time 6000" becomes 60000000. A value of 1 is the seed set in
    // the loop below and means the command left that field alone. An oversized minute count is
    // capped at 1000000000, hence 60000000000000000. A later level ends the fixed mode of st but
    // keeps its timePerMove.
    struct Case {
        const char* input;
        std::int64_t baseTime, increment;
        std::uint32_t movesPerSession;
        bool fixed;
        std::int64_t timePerMove, engineClock, opponentClock;
        int maxDepth;
    };
    const Case cases[] = {
        {"level 40 5 0\n", 300000000, 0, 40, false, 1, 300000000, 300000000, 0},
        {"level 0 2:30 1.5\n", 150000000, 1500000, 0, false, 1, 150000000, 150000000, 0},
        {"level 40 60 0\n", 3600000000, 0, 40, false, 1, 3600000000, 3600000000, 0},
        {"level 40 0:30 0.25\ntime 6000\notime 3000\n", 30000000, 250000, 40, false, 1, 60000000, 30000000,
         0},
        {"st 10\n", 1, 1, 0, true, 10000000, 1, 1, 0},
        {"st 10\nlevel 40 5 0\n", 300000000, 0, 40, false, 10000000, 300000000, 300000000, 0},
        {"sd 7\n", 1, 1, 0, false, 1, 1, 1, 7},
        {"sd -4\nsd 5000\n", 1, 1, 0, false, 1, 1, 1, 1000},
        {"level x 5 0\nst foo\ntime bar\nsd baz\n", 1, 1, 0, false, 1, 1, 1, 0},
        {"level 40 abc -2\n", 0, 0, 40, false, 1, 0, 0, 0},
        {"level 40 99999999999999999999 0\n", 60000000000000000, 0, 40, false, 1, 60000000000000000,
         60000000000000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // The seeds differ from what any command here stores, so an untouched field shows up as 1.
        // The clocks and maxDepth are not reset here; the expected values rely on the driver
        // setting them afresh on each run, the clocks from baseTime.
        player.time.baseTime = 1;
        player.time.increment = 1;
        player.time.timePerMove = 1;
        player.time.fixedTimePerMove = false;
        player.time.movesPerSession = 0;
        runDriver(c.input);
        EXPECT_EQ(player.time.baseTime.load(), c.baseTime);
        EXPECT_EQ(player.time.increment.load(), c.increment);
        EXPECT_EQ(player.time.movesPerSession.load(), c.movesPerSession);
        EXPECT_EQ(player.time.fixedTimePerMove.load(), c.fixed);
        EXPECT_EQ(player.time.timePerMove.load(), c.timePerMove);
        EXPECT_EQ(player.engineColour.load(), BLACK);
        // The engine plays Black here, so time must reach the BLACK clock and otime the WHITE one.
        EXPECT_EQ(player.time.clocks[BLACK].load(), c.engineClock);
        EXPECT_EQ(player.time.clocks[WHITE].load(), c.opponentClock);
        EXPECT_EQ(player.maxDepth.load(), c.maxDepth);
    }
}

TEST(XboardDriver, ForceRecordsMovesOnBothRecordsAndUndoStaysInStep) {
    runDriver("force\ne2e4\ne7e5\ng1f3\nundo\nO-O\n");
    // Undo removes g1f3, and O-O is then illegal with the knight back on g1, so only e2e4 and e7e5
    // remain.
    EXPECT_EQ(moveList.size(), 2u);
    EXPECT_EQ(player.playedMoves, moveList);
    EXPECT_EQ(board.key, xboard_board.key);
    EXPECT_EQ(xboard_state, XBOARD_STATE_FORCE);

    // Castling both ways and promotions whatever the letter's case.
    runDriver("force\nsetboard 4k2r/P7/8/8/8/8/7p/R3K3 w Qk - 0 1\nO-O-O\nO-O\na7a8Q\nh2h1n\n");
    EXPECT_EQ(xboard_board.getFen(), "Q4rk1/8/8/8/8/8/8/2KR3n w - - 0 3");
    EXPECT_EQ(board.key, xboard_board.key);
    EXPECT_EQ(player.playedMoves, moveList);
}

TEST(XboardOutput, ThinkingLineFormatAndMateScores) {
    struct ScoreCase {
        int score, interfacePly, reported;
    };
    // Beyond 28000 in size, the ply and 2767 are added away from zero: 29985 + 10 + 2767 = 32762,
    // and -29988 - 10 - 2767 = -32765. Exactly 28000 is still passed through unchanged.
    const ScoreCase scores[] = {
        {29985, 10, 32762}, {-29988, 10, -32765}, {28000, 10, 28000}, {-28000, 10, -28000},
        {28001, 0, 30768},  {31, 10, 31},         {29999, 0, 32766},
    };
    for (const ScoreCase& c : scores)
        EXPECT_EQ(interfaceScore(c.score, c.interfacePly), c.reported) << c.score;

    runDriver("force\n");
    // Squares count from a1 = 0 along the ranks, so 12 to 28 is e2e4 and 52 to 36 is e7e5. The
    // table marker must add no text to the line.
    Move pv[] = {makeMoveWord(12, 28, WHITE_PAWN), makeMoveWord(52, 36, BLACK_PAWN), HASH_TABLE_MARKER,
                 NO_MOVE};
    struct LineCase {
        bool post, extra;
        int state;
        const char* expected;
    };
    // The elapsed 1999999 microseconds are cut, not rounded, to 199 centiseconds. The ponder move
    // is set for every row but may appear only in the pondering one.
    const LineCase lines[] = {
        {false, false, STATE_IDLE, ""},
        {true, false, STATE_IDLE, "7 31 199 21034 e2e4 e7e5 \n"},
        {true, true, STATE_IDLE, "7 31 199 21034 9 4\t e2e4 e7e5 \n"},
        {true, false, STATE_PONDERING, "7 31 199 21034 (g1f3) e2e4 e7e5 \n"},
    };
    player.ponderMove = makeMoveWord(6, 21, WHITE_KNIGHT);
    for (const LineCase& c : lines) {
        post = c.post;
        xboard_show_extra_info = c.extra;
        player.state = c.state;
        EXPECT_EQ(captureOutput([&] {
                      showThinking({7, 31, BOUND_EXACT, 0, 21034, pv, 1999999, 9, 4});
                  }),
                  c.expected);
    }
    // These globals are shared by the whole test process, so they are put back for the tests that
    // follow.
    player.state = STATE_IDLE;
    post = false;
    xboard_show_extra_info = false;
}

TEST(XboardOutput, MoveAndResultLines) {
    runDriver("force\nsetboard 8/4P3/8/8/8/8/k7/4K3 w - - 0 1\n");
    const Move promotion = makeMoveWord(52, 60, WHITE_PAWN, 0, WHITE_QUEEN);
    EXPECT_EQ(captureOutput([&] { sendMove(promotion); }), "\nmove e7e8Q\n");
    // sendMove also plays and records the move, which is why the FENs below show the queen on e8
    // and Black to move.
    EXPECT_EQ(moveList.back(), promotion);
    // Without an argument the position itself decides, and this game is not over, so nothing is
    // written.
    EXPECT_EQ(captureOutput([] { sendGameOver(); }), "");
    // Starting from the playing state makes the switch to force mode by sendGameOver visible.
    xboard_state = XBOARD_STATE_PLAYING;
    EXPECT_EQ(captureOutput([] { sendGameOver(0); }),
              "\n1/2-1/2 {Game ended 4Q3/8/8/8/8/8/k7/4K3 b - - 0 1}\n");
    EXPECT_EQ(xboard_state, XBOARD_STATE_FORCE);
    // The sign is from White's side, not that of the side to move: 1 is a White win even with
    // Black to move.
    EXPECT_EQ(captureOutput([] { sendGameOver(1); }), "\n1-0 {Game ended 4Q3/8/8/8/8/8/k7/4K3 b - - 0 1}\n");
    EXPECT_EQ(captureOutput([] { sendGameOver(-1); }), "\n0-1 {Game ended 4Q3/8/8/8/8/8/k7/4K3 b - - 0 1}\n");
}
