// Play at a chosen rating: the table of levels, the choice among lines, and whole games through the
// player (repeatable from a seed, the lower rating scoring below the higher), its use of the clock,
// and analysis left unlimited.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/board.h"
#include "core/gameend.h"
#include "eval/evaluator.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/player.h"
#include "search/searcher.h"
#include "search/strength.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(StrengthLevels, WeakerRatingsSearchLessAndErrMore) {
    StrengthLevel previous = strengthLevel(STRENGTH_ELO_MIN);
    EXPECT_GE(previous.lines, 3);
    EXPECT_GE(previous.spread, 90);
    for (int elo = STRENGTH_ELO_MIN + 10; elo <= STRENGTH_ELO_MAX; elo += 10) {
        SCOPED_TRACE(elo);
        const StrengthLevel level = strengthLevel(elo);
        EXPECT_GT(level.nodes, previous.nodes);
        EXPECT_LE(level.lines, previous.lines);
        EXPECT_LE(level.spread, previous.spread);
        EXPECT_GE(level.lines, 1);
        previous = level;
    }
    // The top chooses among few lines, with little room for error; ratings outside the range take
    // the nearest end.
    EXPECT_LE(previous.lines, 2);
    EXPECT_LE(previous.spread, 20);
    EXPECT_EQ(strengthLevel(100).nodes, strengthLevel(STRENGTH_ELO_MIN).nodes);
    EXPECT_EQ(strengthLevel(9999).nodes, previous.nodes);
}

// The lines move smoothly between the table's rows: a fraction of a line is the share of the moves
// that choose from one line more, never a whole line dropped at once between two settings near each
// other; and which positions take the extra line follows from the seed.
TEST(StrengthLevels, TheLinesChangeByShareOfMovesNotAtOnce) {
    auto expectedLines = [](const StrengthLevel& level) {
        return level.lines + level.extraLinePermille / 1000.0;
    };
    double previous = expectedLines(strengthLevel(STRENGTH_ELO_MIN));
    for (int elo = STRENGTH_ELO_MIN + 10; elo <= STRENGTH_ELO_MAX; elo += 10) {
        SCOPED_TRACE(elo);
        const StrengthLevel level = strengthLevel(elo);
        EXPECT_GE(level.extraLinePermille, 0);
        EXPECT_LT(level.extraLinePermille, 1000);
        const double lines = expectedLines(level);
        EXPECT_LE(lines, previous + 1e-9);
        EXPECT_LT(previous - lines, 0.1);
        previous = lines;
    }

    StrengthLevel level;
    level.lines = 2;
    for (const int permille : {0, 300, 999}) {
        SCOPED_TRACE(permille);
        level.extraLinePermille = permille;
        StrengthLimit limit, other;
        limit.seed = 7;
        other.seed = 8;
        int extra = 0, differ = 0;
        for (int key = 0; key < 2000; key++) {
            const std::uint64_t k = std::uint64_t(key) * 0x9E3779B97F4A7C15ULL;
            const int lines = limit.linesFor(level, k, 20);
            ASSERT_TRUE(lines == 2 || lines == 3);
            ASSERT_EQ(lines, limit.linesFor(level, k, 20)) << "repeatable";
            extra += lines == 3;
            differ += lines != other.linesFor(level, k, 20);
        }
        EXPECT_NEAR(extra, 2 * permille, 80);
        if (permille == 300) {
            EXPECT_GT(differ, 200) << "another seed, other positions";
        }
    }
}

// Lines scored 0, -20, -60, -150 and -600 centipawns below the best: over many positions the best is
// chosen most, a worse line less often, and a line as far below as the spread never.
TEST(StrengthChoice, BetterLinesAreLikelierAndFarWorseOnesNever) {
    StrengthLimit limit;
    const int scores[] = {50, 30, -10, -100, -550};
    limit.lines.count = 5;
    for (int k = 0; k < 5; k++) {
        limit.lines.scores[k] = scores[k];
        limit.lines.moves[k] = Move(k + 1);
    }
    StrengthLevel level;
    level.lines = 5;
    level.spread = 150;
    int chosen[5] = {};
    for (int key = 0; key < 4000; key++) {
        const int k = limit.choose(level, std::uint64_t(key) * 0x9E3779B97F4A7C15ULL, 30);
        ASSERT_GE(k, 0);
        ASSERT_EQ(k, limit.choose(level, std::uint64_t(key) * 0x9E3779B97F4A7C15ULL, 30)) << "repeatable";
        chosen[k]++;
    }
    EXPECT_GT(chosen[0], chosen[1]);
    EXPECT_GT(chosen[1], chosen[2]);
    EXPECT_GT(chosen[2], 0);
    EXPECT_EQ(chosen[3], 0);
    EXPECT_EQ(chosen[4], 0);
    // Fewer lines allowed than found, no spread, or no lines at all.
    level.lines = 1;
    EXPECT_EQ(limit.choose(level, 12345, 3), 0);
    level.lines = 5;
    level.spread = 0;
    EXPECT_EQ(limit.choose(level, 12345, 3), 0);
    limit.lines.count = 0;
    EXPECT_EQ(limit.choose(level, 12345, 3), -1);
}

std::atomic<Move> reportedMove{NO_MOVE};
std::atomic<int> reports{0};
void onReport(Move best, Move) {
    reportedMove = best;
    reports++;
}

// One engine with objects of its own and a strength limit, answering through startSearch.
class LimitedEngine {
  public:
    Board board;
    Evaluator evaluator{board};
    Tablebase tb;
    OpeningBook book{board, "/nonexistent/book.bin"};
    Searcher searcher{&board, &evaluator, nullptr, nullptr};
    Player player{board, evaluator, tb, book, searcher};
    StrengthLimit strength;

    LimitedEngine(int elo, std::uint64_t seed) {
        searcher.resizeHashTable(1 << 20, true);
        player.reportMoveCallback = onReport;
        player.strength = &strength;
        strength.enabled = true;
        strength.elo = elo;
        strength.seed = seed;
        player.setPosition(START_FEN);
    }
    ~LimitedEngine() { player.forceStopThinking(); }

    // The move for the position, searched without a clock; NO_MOVE when none came in time.
    Move answer() {
        const int before = reports.load();
        player.startSearch(SearchRequest{}, 0, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (reports.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        player.forceStopThinking();
        return reports.load() == before ? NO_MOVE : reportedMove.load();
    }
};

int material(const Board& b) {
    constexpr uchar TYPES[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
    int sum = 0;
    for (uchar type : TYPES)
        sum += PIECE_VALUES[type] * (popCount(b.bitboards[getColorPiece(WHITE, type)]) -
                                     popCount(b.bitboards[getColorPiece(BLACK, type)]));
    return sum;
}

constexpr int GAME_PLIES = 160;

// A game between two ratings: its moves and its result for White (1, 0, -1); a game still going
// after GAME_PLIES plies goes to the side three pawns of material ahead, else it is drawn.
std::vector<Move> playGame(int whiteElo, int blackElo, std::uint64_t seed, int& result) {
    LimitedEngine white(whiteElo, seed), black(blackElo, seed);
    Board referee;
    referee.setFen(START_FEN);
    std::vector<Move> moves;
    GameEnd end;
    while (!rulesEndGame(referee, end, result)) {
        if (int(moves.size()) >= GAME_PLIES) {
            const int balance = material(referee);
            result = balance >= 300 ? 1 : balance <= -300 ? -1 : 0;
            break;
        }
        LimitedEngine& mover = referee.sideToMove == WHITE ? white : black;
        const Move m = mover.answer();
        EXPECT_TRUE(moveIsLegal(referee, m)) << "ply " << moves.size();
        if (!moveIsLegal(referee, m)) break;
        referee.move(m);
        white.player.makeMove(m);
        black.player.makeMove(m);
        moves.push_back(m);
    }
    return moves;
}

TEST(StrengthGames, AGameRepeatsFromItsSeed) {
    int first = 0, second = 0, other = 0;
    const std::vector<Move> game = playGame(1320, 1320, 7, first);
    EXPECT_EQ(playGame(1320, 1320, 7, second), game);
    EXPECT_EQ(second, first);
    EXPECT_NE(playGame(1320, 1320, 8, other), game) << "another seed, another game";
}

TEST(StrengthGames, TheLowerRatingScoresBelowTheHigher) {
    double higher = 0;
    int games = 0;
    for (std::uint64_t seed : {1, 2})
        for (bool higherWhite : {true, false}) {
            int result = 0;
            playGame(higherWhite ? 1600 : 1320, higherWhite ? 1320 : 1600, seed, result);
            higher += 0.5 + 0.5 * (higherWhite ? result : -result);
            games++;
        }
    EXPECT_GE(higher, 3.0) << "of " << games;
}

// The thinking thread (xboard's path): a limited move takes a share of its time, "move now" ends the
// wait at once, and an analysis is not limited.
TEST(StrengthClock, MovesTakeTheirShareMoveNowEndsTheWaitAnalysisRunsOn) {
    Board board;
    Evaluator evaluator{board};
    Tablebase tb;
    OpeningBook book{board, "/nonexistent/book.bin"};
    Searcher searcher{&board, &evaluator, nullptr, nullptr};
    Player player{board, evaluator, tb, book, searcher};
    StrengthLimit strength;
    strength.enabled = true;
    strength.elo = 1500;
    player.strength = &strength;
    searcher.resizeHashTable(1 << 20, true);
    ASSERT_TRUE(player.setPosition(START_FEN));
    player.time.fixedTimePerMove = true;

    const auto waitIdle = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (player.state.load() != STATE_IDLE && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return player.state.load() == STATE_IDLE;
    };

    // One second per move: the search is over in a moment, the move goes out after 40 % of 0.9 s.
    player.time.timePerMove = 1000000;
    auto start = std::chrono::steady_clock::now();
    player.startMyTurn();
    ASSERT_TRUE(waitIdle());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(350));
    EXPECT_EQ(player.playedMoves.size(), 1u);

    // An analysis searches far beyond the budget until it is stopped.
    player.startAnalyzing();
    const auto far = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (searcher.publishedNodes.load() < 20 * strengthLevel(1500).nodes &&
           std::chrono::steady_clock::now() < far)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_EQ(player.state.load(), STATE_ANALYZING);
    player.forceStopThinking();
    EXPECT_EQ(player.playedMoves.size(), 1u);

    // A minute per move: move now, once the budget is spent (the last clock poll has published it),
    // plays without the wait.
    player.time.timePerMove = 60000000;
    searcher.publishedNodes = 0;
    player.startMyTurn();
    const auto begun = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (searcher.publishedNodes.load() < strengthLevel(1500).nodes && player.state.load() != STATE_IDLE &&
           std::chrono::steady_clock::now() < begun)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    start = std::chrono::steady_clock::now();
    player.moveNow();
    ASSERT_TRUE(waitIdle());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(player.playedMoves.size(), 2u);
}

} // namespace
