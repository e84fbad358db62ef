// The root: iterative deepening with its reports, limits and aspiration windows, the clock, the
// statistics line, and the tablebases at the root and inside the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/movetext.h"
#include "knowledge/tablebase.h"
#include "search/search_test_fixture.h"

namespace {

// The parts of a ThinkingLine that the tests compare, copied out by record, which keeps only the
// first move of the principal variation. A search can deliver several of these per iteration, one
// each time a move takes the lead.
struct Report {
    int depth, score;
    Move first;
    unsigned long long nodes;
    int bound;
};
// Shared by the tests because the callback receives nothing but the line. Nothing empties it
// between searches, so a test that reads it has to clear it before starting one, or it counts the
// lines of an earlier search as well.
std::vector<Report> reports;

void record(const ThinkingLine& line) {
    reports.push_back({line.depth, line.score, line.pv[0], line.nodes, line.bound});
}

// Gives 0 when nothing was reported. It takes the maximum rather than the number of lines, since
// one depth can be reported more than once.
int deepestReport() {
    int d = 0;
    for (const Report& r : reports) d = std::max(d, r.depth);
    return d;
}

constexpr const char* MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 8";

TEST(IterativeDeepening, FirstIterationScoresEveryMoveAndSortsTheList) {
    SearchEngine& e = engine();
    e.set(MIDDLEGAME);
    reports.clear();
    e.think(1, record);
    Searcher& s = e.searcher;
    ASSERT_GT(s.rootMoveCount, 1);
    // Equal neighbours are allowed, so this asks for a descending order and not for distinct
    // scores. The loop below it adds that no entry inside rootMoveCount still carries the marker
    // of an illegal move.
    for (int k = 1; k < s.rootMoveCount; k++) EXPECT_GE(s.rootScores[k - 1], s.rootScores[k]) << k;
    for (int k = 0; k < s.rootMoveCount; k++) EXPECT_GT(s.rootScores[k], ILLEGAL_ROOT_SCORE);
    // A line each time a move takes the lead, the last one naming the move played.
    ASSERT_FALSE(reports.empty());
    // Strictly greater: a move that only equals the leader must not produce a line. This holds
    // because the search is one iteration deep; across iterations the leader's score may fall
    // again.
    for (size_t k = 1; k < reports.size(); k++) EXPECT_GT(reports[k].score, reports[k - 1].score);
    EXPECT_EQ(reports.back().score, s.rootScores[0]);
    EXPECT_EQ(reports.back().first, s.rootBestMove());
    EXPECT_EQ(s.pvTable[0][0], s.rootBestMove());
}

TEST(IterativeDeepening, StopsAtTheLimitAMateOrASingleMove) {
    struct Case {
        const char* what;
        const char* fen;
        int maxDepth;
        int deepest; // deepest iteration reported
        int moves;   // root moves left
    };
    // In the mate case Rd8 mates behind the pawns on f7, g7 and h7. In the last one the king on a1
    // is in check from c1, b1 and b2 are covered, and taking the rook on a2 is all that is left.
    // Both allow 20 iterations, so only the early stop can explain 2 and 1. A moves value of -1
    // leaves the count unchecked.
    const Case cases[] = {
        {"iteration limit", MIDDLEGAME, 3, 3, -1},
        {"mate in one ends after the second iteration", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 20, 2, -1},
        {"a single legal move is played after the first", "7k/8/8/8/8/8/r7/K1r5 w - - 0 1", 20, 1, 1},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(c.fen);
        reports.clear();
        Move m = e.think(c.maxDepth, record);
        EXPECT_NE(m, NO_MOVE) << c.what;
        EXPECT_EQ(deepestReport(), c.deepest) << c.what;
        if (c.moves >= 0) {
            EXPECT_EQ(e.searcher.rootMoveCount, c.moves) << c.what;
        }
    }
}

TEST(IterativeDeepening, NoIterationOrNoLegalMoveGivesNoMove) {
    struct Case {
        const char* what;
        const char* fen;
        int maxDepth;
    };
    // The first two rows have plenty of legal moves but no iteration to run; the last two have
    // iterations but no legal move. All four must look the same from outside: no move, no report.
    const Case cases[] = {
        {"depth 0", MIDDLEGAME, 0},
        {"negative depth", MIDDLEGAME, -5},
        {"checkmated", "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 5},
        {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 5},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(c.fen);
        reports.clear();
        EXPECT_EQ(e.think(c.maxDepth, record), NO_MOVE) << c.what;
        EXPECT_FALSE(e.searcher.rootHasMove()) << c.what;
        // Slot 0 is read although no move stands behind it. It has to hold the marker and not a
        // score left by an earlier search.
        EXPECT_EQ(e.searcher.rootScores[0], ILLEGAL_ROOT_SCORE) << c.what;
        EXPECT_TRUE(reports.empty()) << c.what;
    }
}

TEST(IterativeDeepening, TheFirstIterationIsNeverCutByTheClock) {
    SearchEngine& e = engine();
    e.set(MIDDLEGAME);
    reports.clear();
    Searcher& s = e.searcher;
    SearchLimits limits;
    limits.depth = 50;
    limits.time = 1; // one microsecond: gone before the first move is searched
    EXPECT_NE(e.run(limits, {record, nullptr}).move, NO_MOVE);
    EXPECT_TRUE(s.rootHasMove());
    EXPECT_TRUE(s.aborted.load());
    // The clock is already over during iteration 1, which still has to finish. Iteration 2 may
    // have begun and reported before a poll notices, so 2 is accepted, far below the 50 allowed.
    EXPECT_LE(deepestReport(), 2);
    // The cut may fall inside an iteration, and the list has to be in order even then.
    for (int k = 1; k < s.rootMoveCount; k++) EXPECT_GE(s.rootScores[k - 1], s.rootScores[k]);
}

// A soft node limit lets the iteration under way end and starts no other; the hard limit beside it
// still cuts a search short.
TEST(IterativeDeepening, ASoftNodeLimitEndsTheSearchAfterAWholeIteration) {
    // A hard value of 0 stands for no hard limit: the rows that have it expect the search to end
    // without being aborted.
    struct Case {
        std::uint64_t soft, hard;
        bool aborted;
        int deepest; // 0: deeper than one, not fixed
    };
    const Case cases[] = {
        {1, 0, false, 1},          // the first iteration always ends
        {20000, 0, false, 0},      // past it in some iteration, which ends whole
        {20000, 20000, true, 0},   // the hard limit at the same count cuts the iteration short
        {1ULL << 40, 0, false, 9}, // out of reach: the depth limit ends the search
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(MIDDLEGAME);
        reports.clear();
        Searcher& s = e.searcher;
        SearchLimits limits;
        limits.depth = 9;
        limits.softNodes = c.soft;
        limits.nodes = c.hard;
        EXPECT_NE(e.run(limits, {record, nullptr}).move, NO_MOVE) << c.soft;
        EXPECT_EQ(s.aborted.load(), c.aborted) << c.soft;
        if (c.deepest != 0) {
            EXPECT_EQ(deepestReport(), c.deepest) << c.soft;
        } else {
            EXPECT_LT(deepestReport(), 9) << c.soft;
        }
        // Interior and quiescence nodes count together towards the soft limit. The aborted row is
        // left out, as is the row that ends by depth, whose soft limit of 2^40 is not reached.
        if (!c.aborted && c.deepest != 9) {
            EXPECT_GE(s.nodes + s.quiescenceNodes, c.soft) << c.soft;
        }
        // The limits are put back by hand because they live in the searcher, and other tests call
        // its search directly, where a leftover node limit could cut them off.
        s.nodeLimit = 0;
        s.softNodeLimit = 0;
        s.nodeMask = 0x3FFF;
    }
}

// A search cut off deep in the tree leaves lines in the principal-variation
// rows; the next search starts on an empty table all the same, also when the
// root has moved on in between (the console's analyze and the tuning modes set
// it without preparing a search).
TEST(IterativeDeepening, EverySearchStartsOnAnEmptyPrincipalVariationTable) {
    // The same placement as MIDDLEGAME with only the move number raised from 8 to 60, so the
    // second root lies much later in the game while the search itself meets the same position.
    constexpr const char* LATER = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 60";
    for (const char* next : {MIDDLEGAME, LATER}) {
        SearchEngine& e = engine();
        e.set(MIDDLEGAME);
        Searcher& s = e.searcher;
        SearchLimits cutOff;
        cutOff.depth = 30;
        cutOff.nodes = 30000;
        e.run(cutOff, {});
        s.nodeLimit = 0;
        s.nodeMask = 0x3FFF;
        ASSERT_TRUE(s.aborted.load()) << next;
        // Guards the test itself: if the cut-off search had left rows 2 and up empty, the check
        // for a cleared table further down would pass without proving anything.
        bool deepLine = false;
        for (int row = 2; row < MAX_SEARCH_PLY && !deepLine; row++)
            for (int column = 0; column < MAX_SEARCH_PLY && !deepLine; column++)
                deepLine = s.pvTable[row][column] != NO_MOVE;
        ASSERT_TRUE(deepLine) << "the cut-off search left no line to clear";

        // Sets the root and runs a quiescence search without preparing, as the console modes do.
        // Only then comes prepare, which has to clear the whole table, whatever root was in place
        // when the old lines were written.
        ASSERT_TRUE(e.board.setFen(next));
        e.evaluator.initMaterial();
        s.setRoot();
        s.quiescenceSearch(-MATE_SCORE, MATE_SCORE, nullptr, false);
        s.prepare({});
        for (int row = 0; row < MAX_SEARCH_PLY; row++)
            for (int column = 0; column < MAX_SEARCH_PLY; column++)
                ASSERT_EQ(s.pvTable[row][column], NO_MOVE) << next << " row " << row << " column " << column;
    }
}

// The trace of the console's think command shows every aspiration window.
TEST(IterativeDeepening, AspirationWindowsFollowThePreviousScore) {
    SearchEngine& e = engine();
    e.set(MIDDLEGAME);
    std::ostringstream trace;
    SearchLimits limits;
    limits.depth = 6;
    e.run(limits, {nullptr, &trace});

    std::istringstream lines(trace.str());
    std::string line;
    int iteration = 0, leaderScore = 0, previousLeader = 0, best = 0, checkedLines = 0;
    while (std::getline(lines, line)) {
        // "# Thinking move I TEXT depth D[ Aspiration search L:U]... eval E pv ... new position P ..."
        if (line.rfind("# Thinking move ", 0) != 0 || line.find(" eval ") == std::string::npos) continue;
        // 16 is the length of "# Thinking move ", so reading starts at the move's index. The next
        // words are the move's text, the word "depth" and the number of the iteration.
        std::istringstream words(line.substr(16));
        int i = 0, d = 0;
        std::string text, word;
        words >> i >> text >> word >> d;
        std::vector<std::pair<int, int>> windows;
        int eval = 0, position = -1;
        while (words >> word) {
            // The bounds are one word such as "15:55", taken apart as number, character, number. A
            // move searched again adds another pair, so windows lists its attempts in order.
            if (word == "search") {
                int lower = 0, upper = 0;
                char colon = 0;
                words >> lower >> colon >> upper;
                windows.push_back({lower, upper});
            } else if (word == "eval") {
                words >> eval;
            } else if (word == "position") {
                words >> position;
                break;
            }
        }
        ASSERT_GE(position, 0) << line;
        // At a new depth the last leader's score becomes the centre for the first move's window,
        // and best starts again below real scores.
        if (d != iteration) {
            previousLeader = leaderScore;
            iteration = d;
            best = -30000;
        }
        if (d == 1) {
            EXPECT_TRUE(windows.empty()) << line;
        } else {
            ASSERT_FALSE(windows.empty()) << line;
            // The first move gets 20 on either side of the previous leader: after 35 the window is
            // 15:55. Each later move is first tried with a window one wide above the best so far,
            // so with best at 35 it is 35:36.
            if (i == 0) {
                EXPECT_EQ(windows[0], std::make_pair(previousLeader - 20, previousLeader + 20)) << line;
            } else {
                EXPECT_EQ(windows[0], std::make_pair(best, best + 1)) << line;
            }
            // A later window never lies below the first: failures only widen it or move it up.
            for (size_t k = 1; k < windows.size(); k++) EXPECT_LE(windows[k].first, windows[k].second) << line;
            checkedLines++;
        }
        // Updated after the checks, because a line's window was chosen from the moves before it
        // and not from its own result.
        best = std::max(best, eval);
        // New position 0 means the move went to the front. A later move may do so too and
        // overwrite this, so the last one of the iteration is carried over.
        if (position == 0) leaderScore = eval;
    }
    // Lines that do not match the expected form are skipped above, so a changed trace format would
    // otherwise pass with nothing checked.
    EXPECT_GT(checkedLines, 20);
    EXPECT_EQ(iteration, 6);
}

TEST(TimeControl, PollingIntervalFollowsTheLimit) {
    struct Case {
        long micros;
        std::uint64_t mask;
    };
    // In these rows the mask plus one is the largest power of two below micros / 100, at least 1
    // and at most 65536. For 500 that is 4 (below 5), so the mask is 3; for 200 it is 1 (below 2),
    // so the mask is 0; from ten seconds on it stays at 65535.
    const Case cases[] = {{100, 0},          {1, 0},           {200, 0},         {100000, 511},
                          {1000000, 8191},   {10000000, 65535}, {20000000, 65535}, {60000000, 65535},
                          {300, 1},          {500, 3}};
    Searcher& s = engine().searcher;
    for (const Case& c : cases) {
        s.setTimelimit(c.micros);
        EXPECT_EQ(s.nodeMask.load(), c.mask) << c.micros;
        EXPECT_TRUE(s.timeLimitActive.load());
    }
}

// Interfaces may give clocks of centuries (UCI's wtime up to 2^40 ms, the console's think up to
// 2^31 centiseconds): such a limit is a long one, with the slowest polling and a deadline ahead.
TEST(TimeControl, LimitsBeyondTheClocksReachAreLongOnes) {
    Searcher& s = engine().searcher;
    constexpr std::int64_t HALF_HOUR = std::int64_t(1800) * 1000000000; // nanoseconds
    // Limits are in microseconds and deadlines in nanoseconds. The largest values times 1000 do
    // not fit in 64 bits, and a wrapped product could put the deadline in the past and end the
    // search at once.
    const std::int64_t limits[] = {std::int64_t(1) << 44, std::int64_t(INT32_MAX) * 10000, LONG_MAX,
                                   INT64_MAX};
    for (const std::int64_t micros : limits) {
        SearchLimits limits;
        limits.time = micros;
        limits.extraTime = micros;
        s.prepare(limits);
        const std::int64_t now = Searcher::now();
        EXPECT_TRUE(s.timeLimitActive.load()) << micros;
        EXPECT_EQ(s.nodeMask.load(), 0xFFFFu) << micros;
        EXPECT_GT(s.deadline.load(), now + HALF_HOUR) << micros;
        EXPECT_GE(s.hardDeadline, s.deadline.load()) << micros;

        // setTimelimit takes a long, which has 32 bits on some platforms; the minimum keeps the
        // conversion from wrapping.
        s.setTimelimit(long(std::min<std::int64_t>(micros, LONG_MAX)));
        EXPECT_EQ(s.nodeMask.load(), 0xFFFFu) << micros;
        EXPECT_GT(s.deadline.load(), now + HALF_HOUR) << micros;
    }
    s.prepare(SearchLimits{});
}

TEST(TimeControl, CheckTimeoutOnlyAbortsAnActiveLimit) {
    Searcher& s = engine().searcher;
    engine().set(START_FEN);
    s.deadline = Searcher::now() - 1000000; // long past
    s.timeLimitActive = false;
    // A stale flag from an earlier search: with no active limit the check has to clear it, even
    // though the deadline has passed.
    s.timeUp = true;
    s.checkTimeout();
    EXPECT_FALSE(s.timeUp.load());
    EXPECT_FALSE(s.aborted.load());

    s.timeLimitActive = true;
    s.checkTimeout();
    EXPECT_TRUE(s.timeUp.load());
    EXPECT_TRUE(s.aborted.load());

    s.aborted = false;
    s.timeUp = false;
    s.deadline = Searcher::now() + 3600LL * 1000000000LL; // an hour away
    s.checkTimeout();
    EXPECT_FALSE(s.timeUp.load());
    EXPECT_FALSE(s.aborted.load());

    // A poll that finds the time already up aborts without reading the clock again.
    s.timeUp = true;
    // With the mask and the node count both 0 the first node polls. The deadline is still an hour
    // ahead, so only the flag can cause the abort.
    s.nodeMask = 0;
    s.nodes = 0;
    // An aborted search returns 0, which is no evaluation of the position; callers have to look at
    // aborted before using it.
    EXPECT_EQ(s.search(-30000, 30000, 64, nullptr, false), 0);
    EXPECT_TRUE(s.aborted.load());
}

TEST(SearchStatistics, LineIsWrittenByteForByte) {
    Searcher& s = engine().searcher;
    s.resetStatistics();
    std::ostringstream out;
    s.outputSearchStats(out);
    EXPECT_EQ(out.str(), "# Nodes: 0 Quiescence nodes: 0 Cutoffs at nth move: Quiescence at nth move: Hash moves found: 0 "
                         "Cutoff: 0 First moves not hash: 0 Cutoff: 0 Killer moves found: 0 Killer moves cutoff: 0 "
                         "LMR tried: 0 LMR failed: 0\n");

    s.nodes = 1000;
    // Move indexes start at 0 and empty slots are left out: 70 in slot 0 and 5 in slot 2 print as
    // "0 70, 2 5,".
    s.quiescenceNodes = 4000;
    s.cutoffsAtMove[0] = 70;
    s.cutoffsAtMove[2] = 5;
    s.quiescenceCutoffsAtMove[0] = 300;
    std::ostringstream example;
    s.outputSearchStats(example);
    EXPECT_EQ(example.str(), "# Nodes: 1000 Quiescence nodes: 4000 Cutoffs at nth move: 0 70, 2 5, Quiescence at nth "
                             "move: 0 300, Hash moves found: 0 Cutoff: 0 First moves not hash: 0 Cutoff: 0 Killer "
                             "moves found: 0 Killer moves cutoff: 0 LMR tried: 0 LMR failed: 0\n");

    s.hashMovesFound = 1;
    s.hashCutoffs = 2;
    s.firstMovesNotHash = 3;
    s.firstMoveCutoffs = 4;
    s.killersFound = 5;
    s.killerCutoffs = 6;
    s.lmrTried = 7;
    // The largest 64-bit value, which would print as -1 if the counter were written as a signed
    // number.
    s.lmrFailed = 18446744073709551615ull;
    s.cutoffsAtMove[255] = 9;
    std::ostringstream all;
    s.outputSearchStats(all);
    EXPECT_EQ(all.str(), "# Nodes: 1000 Quiescence nodes: 4000 Cutoffs at nth move: 0 70, 2 5, 255 9, Quiescence at nth "
                         "move: 0 300, Hash moves found: 1 Cutoff: 2 First moves not hash: 3 Cutoff: 4 Killer moves "
                         "found: 5 Killer moves cutoff: 6 LMR tried: 7 LMR failed: 18446744073709551615\n");
    s.resetStatistics();
}

// The Gaviota 3-piece tables of Debian's gaviotatb package.
constexpr const char* GAVIOTA_DIR = "/usr/share/gaviotatb/gtb4";

// Opens the tables once for the suite and shares them. If the king and queen table is not
// installed, tb stays null and SetUp skips each test instead of failing it.
class Tablebases : public ::testing::Test {
protected:
    static Tablebase* tb;
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(std::string(GAVIOTA_DIR) + "/kqk.gtb.cp4")) return;
        tb = new Tablebase;
        tb->init(8u << 20, {GAVIOTA_DIR});
    }
    void SetUp() override {
        if (!tb) GTEST_SKIP() << "no Gaviota tables in " << GAVIOTA_DIR;
    }
    // The searcher is shared with tests outside this suite, which would otherwise find tablebase
    // hits where they expect a search.
    void TearDown() override { engine().searcher.tablebase = nullptr; }
};
Tablebase* Tablebases::tb = nullptr;

TEST_F(Tablebases, RootChoosesTheFastestMateAndReportsIt) {
    struct Case {
        const char* what;
        const char* fen;
        int score; // mover's point of view
        bool mates;
    };
    // A mate score is 30000 less the half-moves since the start of the game, up to the mate.
    // White's mate on move 1 is the first half-move and Black's the second, hence 1 and 2,
    // although both are mates in one.
    const Case cases[] = {
        {"White mates in one", "k7/8/1K6/8/8/8/7Q/8 w - - 0 1", 30000 - 1, true},
        {"Black mates in one", "8/7q/8/8/8/1k6/8/K7 b - - 0 1", 30000 - 2, true},
        {"drawn king and knight", "8/8/4k3/8/8/2N5/8/4K3 w - - 0 1", 0, false},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(c.fen);
        e.searcher.tablebase = tb;
        reports.clear();
        // No depth or time is given, as the tables answer before any iteration. That is why one
        // report of depth 1 and a line of a single move are expected below.
        const SearchResult r = e.run({}, {record, nullptr});
        ASSERT_EQ(r.source, MoveSource::TABLEBASE) << c.what;
        EXPECT_EQ(r.score, c.score) << c.what;
        const Move m = r.move;
        EXPECT_EQ(e.searcher.pvTable[0][0], m) << c.what;
        EXPECT_EQ(e.searcher.pvTable[0][1], NO_MOVE);
        EXPECT_EQ(e.searcher.rootBestMove(), m) << c.what;
        EXPECT_EQ(e.searcher.tbHits, 1u);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].depth, 1);
        EXPECT_EQ(reports[0].score, c.score);
        EXPECT_EQ(reports[0].first, m);
        EXPECT_EQ(reports[0].bound, BOUND_EXACT);
        if (c.mates) {
            e.board.move(m);
            Move replies[MAX_MOVES];
            int n = e.board.generateMoves(replies), legal = 0;
            // Confirms the mate on the board, independently of the tables. Generated moves may
            // leave the king in check, so each is played and its mover, by then the side not to
            // move, is tested. No legal reply alone could be stalemate, so the check is asserted
            // as well.
            for (int k = 0; k < n; k++) {
                e.board.move(replies[k]);
                legal += !e.board.isInCheck(!e.board.sideToMove);
                e.board.undoMove(replies[k]);
            }
            EXPECT_EQ(legal, 0) << c.what << " " << moveToString(m);
            EXPECT_TRUE(e.board.isInCheck(e.board.sideToMove)) << c.what;
            e.board.undoMove(m);
        }
    }
}

TEST_F(Tablebases, TheSearchProbesWithFivePiecesWhenDeepEnough) {
    struct Case {
        const char* what;
        const char* fen;
        int depthPlies;
        bool probed;
        int score; // side to move's view, when probed
    };
    // Here the half-moves run only to the probed position, not to the mate: White to move on move
    // 3 has 4 behind it, giving 30000 - 4, and Black to move has 5, giving 5 - 30000.
    const Case cases[] = {
        {"won for the side to move", "8/8/8/8/8/3k4/8/Q3K3 w - - 0 3", 5, true, 30000 - 4},
        {"lost for the side to move", "8/8/8/8/8/3k4/8/Q3K3 b - - 0 3", 5, true, 5 - 30000},
        {"drawn", "8/8/4k3/8/8/2N5/8/4K3 b - - 0 1", 5, true, 0},
        {"too shallow: searched", "8/8/8/8/8/3k4/8/Q3K3 w - - 0 3", 2, false, 0},
        {"six pieces: searched", "4k3/ppp5/8/8/8/8/8/3QK3 w - - 0 1", 5, false, 0},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(c.fen);
        e.searcher.tablebase = tb;
        e.searcher.nodes = 0;
        // Calls the search directly, so the tables are met inside the tree and not at the root.
        // Depth is in sixteenths of a ply: 5 plies are 80.
        int score = e.searcher.search(-30000, 30000, c.depthPlies * 16, nullptr, false);
        if (c.probed) {
            EXPECT_EQ(e.searcher.tbHits, 1u) << c.what;
            EXPECT_EQ(score, c.score) << c.what;
            // The count was set to 0 above, so 1 means the probed node was entered and nothing
            // below it was searched.
            EXPECT_EQ(e.searcher.nodes, 1u) << c.what;
        } else {
            EXPECT_EQ(e.searcher.tbHits, 0u) << c.what;
            EXPECT_GT(e.searcher.nodes, 1u) << c.what;
        }
    }
}

} // namespace
