// The game controller with objects of the test's own: the thinking thread's
// states, pondering (including a ponder hit that races the ponder search's own end), stopping,
// analysis and the clock it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/board.h"
#include "eval/evaluator.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/player.h"
#include "search/searcher.h"

namespace {

// What the callbacks saw; they run on the thinking thread.
std::mutex seenMutex;
std::vector<Move> sentMoves;
int gameOvers = 0;
int thinkingLines = 0;
int deepestLine = 0; // the greatest depth of a thinking line
// The board as the thinking thread saw it at its last thinking line after a move was sent (the
// callbacks run while the thread holds the player's mutex, so the board is safe to read there).
const Board* observedBoard = nullptr;
std::uint64_t keyAfterMove = 0;
int plyAfterMove = -1;
// When set, the player's depth limit is lifted as the move goes out, so that the ponder search
// that follows runs until it is stopped.
std::atomic<Player*> unlimitOnMove{nullptr};

void onThinking(const ThinkingLine& line) {
    std::lock_guard<std::mutex> lock(seenMutex);
    thinkingLines++;
    deepestLine = std::max(deepestLine, line.depth);
    if (!sentMoves.empty() && observedBoard) {
        keyAfterMove = observedBoard->key;
        plyAfterMove = observedBoard->ply;
    }
}
void onMove(Move m) {
    std::lock_guard<std::mutex> lock(seenMutex);
    sentMoves.push_back(m);
    if (Player* p = unlimitOnMove.load()) p->maxDepth = 0;
}
void onGameOver() {
    std::lock_guard<std::mutex> lock(seenMutex);
    gameOvers++;
}

std::vector<Move> movesSent() {
    std::lock_guard<std::mutex> lock(seenMutex);
    return sentMoves;
}

class PlayerTest : public ::testing::Test {
  protected:
    Board board;
    Evaluator evaluator{board};
    Tablebase tb;
    OpeningBook book{board, "/nonexistent/book.bin"};
    Searcher searcher{&board, &evaluator, nullptr, nullptr}; // no book, no tablebases
    Player player{board, evaluator, tb, book, searcher, onThinking, onMove, onGameOver};

    void SetUp() override {
        searcher.resizeHashTable(1 << 20, true);
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            sentMoves.clear();
            gameOvers = 0;
            thinkingLines = 0;
            deepestLine = 0;
            observedBoard = &board;
            plyAfterMove = -1;
        }
        unlimitOnMove = nullptr;
        player.ponderMove = NO_MOVE;
        setPosition(START_FEN);
    }

    void TearDown() override { player.forceStopThinking(); }

    void setPosition(const char* fen) { ASSERT_TRUE(player.setPosition(fen)); }

    void fixedTime(std::int64_t microseconds) {
        player.time.fixedTimePerMove = true;
        player.time.timePerMove = microseconds;
    }

    // Waits (bounded, so that a hang fails) while the state is one of those given. The bound is a
    // deadline: a 100-microsecond sleep may return at once (MinGW rounds it down to no sleep).
    bool waitWhileState(std::initializer_list<int> states) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const int s = player.state.load();
            bool in = false;
            for (int x : states)
                in |= s == x;
            if (!in) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }

    // Starts the engine's turn and waits until the thinking ends. Returns the microseconds that took,
    // as seen from outside, or -1 when the thinking never ended.
    long long playTurn() {
        const auto before = std::chrono::steady_clock::now();
        player.startMyTurn();
        if (!waitWhileState({STATE_THINKING})) return -1;
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                     before)
            .count();
    }

    // The board replayed from the start position with these moves must equal the player's board.
    void expectBoardAfter(const std::vector<Move>& moves) {
        Board replay;
        replay.setFen(START_FEN);
        for (Move m : moves) {
            ASSERT_TRUE(moveIsLegal(replay, m))
                << "illegal move in the record: " << std::hex << m << " in " << replay.getFen();
            replay.move(m);
        }
        EXPECT_EQ(replay.key, board.key);
        EXPECT_EQ(replay.ply, board.ply);
        EXPECT_EQ(player.playedMoves, moves);
    }
};

} // namespace

TEST_F(PlayerTest, PlaysOneLegalMoveAndChargesItsClock) {
    player.engineColour = WHITE;
    player.time.movesPerSession = 40;
    player.time.movesPlayed = 39;
    player.time.baseTime = 60000000;
    player.time.increment = 0;
    player.time.clocks[WHITE] = 2000000; // 2 s for the last move of the session: about 1 s to use
    const long long elapsed = playTurn();
    ASSERT_GE(elapsed, 0);
    ASSERT_EQ(player.state.load(), STATE_IDLE);
    const auto sent = movesSent();
    ASSERT_EQ(sent.size(), 1u);
    expectBoardAfter(sent);
    EXPECT_EQ(player.time.movesPlayed.load(), 40u);
    // The new session's time arrived; the move cost at most the time seen from outside.
    EXPECT_LE(player.time.clocks[WHITE].load(), 2000000 + 60000000);
    EXPECT_GE(player.time.clocks[WHITE].load(), 2000000 + 60000000 - elapsed);
}

// The interface's clock also runs while a move is in the pipes: with a move overhead the engine's own
// clock is charged it on every move, on top of the time it thought.
TEST_F(PlayerTest, AMoveOverheadIsChargedToTheClockOnEveryMove) {
    player.engineColour = WHITE;
    player.time.movesPerSession = 0;
    player.time.increment = 100000;
    player.time.moveOverhead = 250000;
    player.time.clocks[WHITE] = 10000000;
    const long long elapsed = playTurn();
    ASSERT_GE(elapsed, 0);
    ASSERT_EQ(movesSent().size(), 1u);
    EXPECT_LE(player.time.clocks[WHITE].load(), 10000000 + 100000 - 250000);
    EXPECT_GE(player.time.clocks[WHITE].load(), 10000000 + 100000 - 250000 - elapsed);
}

TEST_F(PlayerTest, NoLegalMoveCallsGameOverAndSendsNothing) {
    ASSERT_TRUE(player.setPosition("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"));
    fixedTime(100000);
    player.startMyTurn();
    ASSERT_TRUE(waitWhileState({STATE_THINKING}));
    EXPECT_TRUE(movesSent().empty());
    std::lock_guard<std::mutex> lock(seenMutex);
    EXPECT_EQ(gameOvers, 1);
}

// Stopping without playing: an own-move search told to stop, and analysis (also when analysis is
// started while the engine thinks on its own move).
TEST_F(PlayerTest, StoppedSearchesAndAnalysisNeverPlay) {
    fixedTime(std::int64_t(1000) * 1000000); // far longer than the test waits
    const std::uint64_t key = board.key;
    player.startMyTurn();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    player.startAnalyzing(); // stops the own-move search without playing
    EXPECT_EQ(player.state.load(), STATE_ANALYZING);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    player.forceStopThinking();
    EXPECT_EQ(player.state.load(), STATE_IDLE);
    EXPECT_TRUE(movesSent().empty());
    EXPECT_EQ(board.key, key);
    EXPECT_TRUE(player.playedMoves.empty());
    std::lock_guard<std::mutex> lock(seenMutex);
    EXPECT_GT(thinkingLines, 0);
}

TEST_F(PlayerTest, MoveNowPlaysTheBestMoveFoundSoFar) {
    // "Move now" at once (before the thread has prepared its search, which clears the abort flag),
    // soon after, and well into the search: each time the move comes long before the fixed time.
    for (int delayMs : {0, 1, 50}) {
        SCOPED_TRACE(delayMs);
        SetUp();
        fixedTime(std::int64_t(1000) * 1000000);
        player.startMyTurn();
        if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        player.moveNow(); // what the driver's "?" does
        ASSERT_TRUE(waitWhileState({STATE_THINKING}));
        const auto sent = movesSent();
        ASSERT_EQ(sent.size(), 1u);
        expectBoardAfter(sent);
    }
}

// A "move now" that came while the search ran is used up by that search: an analysis started after
// the move goes on past its first iteration.
TEST_F(PlayerTest, AnAnalysisAfterAMoveNowIsNotCutShort) {
    fixedTime(std::int64_t(1000) * 1000000);
    player.startMyTurn();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well into the search
    player.moveNow();
    ASSERT_TRUE(waitWhileState({STATE_THINKING}));
    ASSERT_EQ(movesSent().size(), 1u);
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        deepestLine = 0;
    }
    player.startAnalyzing();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int deepest = 0;
    while (player.state.load() == STATE_ANALYZING && deepest < 4 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::lock_guard<std::mutex> lock(seenMutex);
        deepest = deepestLine;
    }
    EXPECT_EQ(player.state.load(), STATE_ANALYZING) << "the analysis ended by itself at depth " << deepest;
    EXPECT_GE(deepest, 4);
}

// After its move the engine ponders on the expected reply, which is then on the board too; a stop
// takes the reply back and leaves the engine's move.
TEST_F(PlayerTest, PonderingPutsTheReplyOnTheBoardAndAStopTakesItBack) {
    player.ponder = true;
    player.maxDepth = 5; // a fixed depth gives the same line, with its expected reply, every time
    unlimitOnMove = &player;
    fixedTime(std::int64_t(1000) * 1000000);
    player.startMyTurn();
    ASSERT_TRUE(waitWhileState({STATE_THINKING}));
    ASSERT_EQ(player.state.load(), STATE_PONDERING) << "no expected reply after the first move";
    const Move expected = player.ponderMove.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) { // until the ponder search has reported
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            if (plyAfterMove >= 0) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    player.forceStopThinking();
    EXPECT_EQ(player.state.load(), STATE_IDLE);
    const auto sent = movesSent();
    ASSERT_EQ(sent.size(), 1u);
    // While pondering the board held the engine's move and the expected reply.
    Board replay;
    replay.setFen(START_FEN);
    replay.move(sent[0]);
    ASSERT_TRUE(moveIsLegal(replay, expected));
    replay.move(expected);
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        EXPECT_EQ(plyAfterMove, 2);
        EXPECT_EQ(keyAfterMove, replay.key);
    }
    expectBoardAfter(sent); // the stop took the reply back
}

// A ponder hit may arrive while the ponder search ends by itself (here it ends at once, at depth
// 3): whichever comes first, the expected reply stays on the board exactly once, the engine answers
// it, and the record is the three moves in order.
TEST_F(PlayerTest, PonderHitRacingTheEndOfThePonderSearchKeepsTheRecordWhole) {
    int checked = 0;
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE(round);
        SetUp();
        player.ponder = true;
        player.maxDepth = 3;
        fixedTime(10000000);
        player.startMyTurn();
        ASSERT_TRUE(waitWhileState({STATE_THINKING}));
        const Move expected = player.ponderMove.load(); // set before the thread starts pondering
        if (expected == NO_MOVE) {
            player.forceStopThinking(); // no expected reply this time
            continue;
        }
        const Move first = movesSent().at(0);
        std::this_thread::sleep_for(std::chrono::microseconds(round * 150));
        player.ponder = false;
        // The driver's sequence for the expected reply: claim the hit, or else play it afresh.
        if (!player.ponderHit(expected)) {
            player.forceStopThinking();
            ASSERT_TRUE(player.makeMove(expected));
            player.startMyTurn();
        }
        ASSERT_TRUE(waitWhileState({STATE_THINKING, STATE_PONDERING, STATE_ANALYZING}));
        player.forceStopThinking();
        const auto sent = movesSent();
        ASSERT_EQ(sent.size(), 2u);
        expectBoardAfter({first, expected, sent[1]});
        checked++;
    }
    EXPECT_GT(checked, 0) << "the engine never pondered";
}

// "easy" just as the move goes out: the driver switches pondering off and stops a search it sees
// pondering. Coming right after the move, it may find the state still THINKING while the thread is
// about to ponder; the thread must then not ponder at all, and the board keeps only its move.
TEST_F(PlayerTest, PonderingSwitchedOffAsTheMoveGoesOutNeverPonders) {
    for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(round);
        SetUp();
        player.ponder = true;
        player.maxDepth = 3;
        unlimitOnMove = &player; // a ponder search that started would run until stopped
        fixedTime(10000000);
        player.startMyTurn();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (movesSent().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(movesSent().size(), 1u);
        // The driver's "easy".
        player.ponder = false;
        if (player.state.load() == STATE_PONDERING) player.forceStopThinking();
        // The thread may pass through PONDERING and ANALYZING on its own way to IDLE: wait while it
        // searches at all. A ponder search that kept running (it is unlimited here) never ends.
        waitWhileState({STATE_THINKING, STATE_PONDERING, STATE_ANALYZING});
        EXPECT_EQ(player.state.load(), STATE_IDLE) << "still pondering after pondering was switched off";
        player.forceStopThinking();
        expectBoardAfter(movesSent());
    }
}
