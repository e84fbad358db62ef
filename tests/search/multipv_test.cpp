// Several best lines at the root: every iteration ends with the lines in order, each with a move of
// its own and a legal variation; fewer legal moves give fewer lines; one line searches exactly as the
// single-line search does; a search cut short leaves the first line as its choice; helper threads
// change none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "search/multipv.h"
#include "search/search_test_fixture.h"
#include "search/threads.h"
#include "support/legal_moves.h"

namespace {

struct Line {
    int depth, line, score;
    std::vector<Move> pv;
};
std::vector<Line> lines;

void record(const ThinkingLine& line) {
    Line l{line.depth, line.line, line.score, {}};
    for (const Move* m = line.pv; *m != NO_MOVE; ++m)
        l.pv.push_back(*m);
    lines.push_back(l);
}

// The storage is too large for the stack.
RootLines& rootLines() {
    static std::unique_ptr<RootLines> storage(new RootLines);
    return *storage;
}

// A search of `depth` iterations for `wanted` lines, each iteration reported once more at its end.
Move searchLines(const char* fen, int wanted, int depth) {
    SearchEngine& e = engine();
    e.set(fen);
    rootLines().wanted = wanted;
    e.searcher.rootLines = &rootLines();
    e.searcher.reportIterations = true;
    lines.clear();
    const Move best = e.think(depth, record);
    e.searcher.rootLines = nullptr;
    e.searcher.reportIterations = false;
    return best;
}

// True when every move of pv can be played in turn from the position on board.
bool isLegalLine(Board& board, const std::vector<Move>& pv) {
    std::vector<Move> made;
    bool legal = true;
    for (Move m : pv) {
        if (!isRealMove(m)) break; // the rest of the line is in the table
        const std::vector<Move> moves = legalMoves(board);
        if (std::find(moves.begin(), moves.end(), m) == moves.end()) {
            legal = false;
            break;
        }
        board.move(m);
        made.push_back(m);
    }
    for (auto m = made.rbegin(); m != made.rend(); ++m)
        board.undoMove(*m);
    return legal;
}

// The last `count` reports are the final iteration's lines 1..count: distinct moves in front of
// legal variations, scores that never rise, the root list and the stored lines agreeing with them.
void expectFinalLines(int count, int depth) {
    Searcher& s = engine().searcher;
    ASSERT_EQ(rootLines().count, count);
    ASSERT_GE(lines.size(), size_t(count));
    const std::vector<Line> last(lines.end() - count, lines.end());
    std::vector<Move> firsts;
    for (int k = 0; k < count; k++) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        const Line& l = last[size_t(k)];
        EXPECT_EQ(l.depth, depth);
        EXPECT_EQ(l.line, k + 1);
        ASSERT_FALSE(l.pv.empty());
        EXPECT_TRUE(isLegalLine(engine().board, l.pv));
        EXPECT_EQ(std::count(firsts.begin(), firsts.end(), l.pv[0]), 0) << "a move in two lines";
        firsts.push_back(l.pv[0]);
        if (k > 0) {
            EXPECT_LE(l.score, last[size_t(k - 1)].score);
        }
        EXPECT_EQ(l.pv[0], s.moveLists[s.rootPly][k]);
        EXPECT_EQ(l.score, s.rootScores[k]);
        EXPECT_EQ(l.score, rootLines().scores[k]);
    }
    EXPECT_EQ(s.rootBestMove(), last[0].pv[0]);
    EXPECT_EQ(s.pvTable[0][0], last[0].pv[0]) << "the ponder move comes from the first line";
}

TEST(RootLines, EveryIterationEndsWithTheLinesInOrder) {
    struct Case {
        const char* what;
        const char* fen;
        int wanted, depth;
        int deepest; // the last iteration
    };
    const Case cases[] = {
        {"start", START_FEN, 3, 5, 5},
        {"middlegame", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 8", 5, 5, 5},
        {"three legal moves", "7k/8/8/8/8/8/8/K7 w - - 0 1", 5, 4, 4},
        // Most generated moves leave the king in check: only the king's four and the two blocks are
        // lines.
        {"in check", "4r1k1/8/8/8/8/8/R6R/4K3 w - - 0 1", 10, 4, 4},
        {"one legal move", "k7/8/8/8/8/8/1q6/K7 w - - 0 1", 3, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Move best = searchLines(c.fen, c.wanted, c.depth);
        EXPECT_NE(best, NO_MOVE);
        const int count = std::min(c.wanted, int(legalMoves(engine().board).size()));
        expectFinalLines(count, c.deepest);
        for (const Line& l : lines)
            EXPECT_TRUE(l.line >= 1 && l.line <= count) << l.line;
    }
}

// Lines found out of order (a later pass may score above an earlier one) are put in order with their
// moves and variations; equal scores keep the order of their passes.
TEST(RootLines, SortingCarriesMovesAndVariationsAlong) {
    RootLines& r = rootLines();
    Move moves[5] = {11, 12, 13, 14, 15}; // the fifth is no line and stays where it is
    int scores[5] = {-5, 30, 20, 30, 99};
    for (int k = 0; k < 4; k++) {
        const Move pv[3] = {moves[k], Move(100 + k), NO_MOVE};
        r.storePv(k, pv);
    }
    r.sort(moves, scores, 4);
    const Move order[5] = {12, 14, 13, 11, 15};
    const int sorted[5] = {30, 30, 20, -5, 99};
    EXPECT_EQ(r.count, 4);
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(moves[k], order[k]) << k;
        EXPECT_EQ(scores[k], sorted[k]) << k;
        if (k == 4) break;
        EXPECT_EQ(r.scores[k], sorted[k]) << k;
        EXPECT_EQ(r.pvs[k][0], order[k]) << k;
        EXPECT_EQ(r.pvs[k][1], Move(100 + order[k] - 11)) << k;
        EXPECT_EQ(r.pvs[k][2], NO_MOVE) << k;
    }
}

// A variation longer than the storage is cut short, still ending with its 0.
TEST(RootLines, LongVariationsAreCutShort) {
    std::vector<Move> pv(ROOT_LINE_MOVES + 10, Move(7));
    pv.push_back(NO_MOVE);
    rootLines().storePv(MAX_ROOT_LINES - 1, pv.data());
    const Move* row = rootLines().pvs[MAX_ROOT_LINES - 1];
    EXPECT_EQ(std::count(row, row + ROOT_LINE_MOVES, Move(7)), ROOT_LINE_MOVES - 1);
    EXPECT_EQ(row[ROOT_LINE_MOVES - 1], NO_MOVE);
}

// The mate is the first line, and the search goes on deeper for the others.
TEST(RootLines, AMateLeadsAndTheOtherLinesAreStillSearched) {
    searchLines("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, 5);
    expectFinalLines(3, 5);
    const Move mate = engine().move("d1d8");
    EXPECT_EQ(engine().searcher.rootBestMove(), mate);
    EXPECT_GT(rootLines().scores[0], MATE_THRESHOLD);
    EXPECT_LT(rootLines().scores[1], MATE_THRESHOLD);
}

// With one line wanted the search is the single-line search: the same reports, nodes and move.
TEST(RootLines, OneLineSearchesExactlyAsWithout) {
    for (const char* fen : {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        searchLines(fen, 1, 6);
        const std::vector<Line> withLines = lines;
        const std::uint64_t nodes = engine().searcher.nodes;
        const Move best = engine().searcher.rootBestMove();

        SearchEngine& e = engine();
        e.set(fen);
        e.searcher.reportIterations = true;
        lines.clear();
        EXPECT_EQ(e.think(6, record), best);
        e.searcher.reportIterations = false;
        EXPECT_EQ(e.searcher.nodes, nodes);
        ASSERT_EQ(lines.size(), withLines.size());
        for (size_t k = 0; k < lines.size(); k++) {
            EXPECT_EQ(withLines[k].line, 0);
            EXPECT_EQ(withLines[k].depth, lines[k].depth);
            EXPECT_EQ(withLines[k].score, lines[k].score);
            EXPECT_EQ(withLines[k].pv, lines[k].pv);
        }
    }
}

// Cut short anywhere (node limits end it in every pass), the search plays the first line's move, the
// last one reported as line 1, and its variation is the first line's.
TEST(RootLines, ASearchCutShortKeepsTheFirstLine) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 8";
    for (std::uint64_t limit = 500; limit < 60000; limit = limit * 3 / 2) {
        SCOPED_TRACE("node limit " + std::to_string(limit));
        SearchEngine& e = engine();
        e.set(fen);
        rootLines().wanted = 4;
        e.searcher.rootLines = &rootLines();
        lines.clear();
        SearchLimits limits;
        limits.depth = 30;
        limits.nodes = limit;
        const Move best = e.run(limits, {record, nullptr}).move;
        e.searcher.nodeLimit = 0;
        e.searcher.rootLines = nullptr;
        ASSERT_NE(best, NO_MOVE);
        const auto lastFirst =
            std::find_if(lines.rbegin(), lines.rend(), [](const Line& l) { return l.line == 1; });
        ASSERT_NE(lastFirst, lines.rend());
        EXPECT_EQ(lastFirst->pv[0], best);
        std::vector<Move> pv;
        for (int k = 0; k < MAX_SEARCH_PLY && e.searcher.pvTable[0][k] != NO_MOVE; k++)
            pv.push_back(e.searcher.pvTable[0][k]);
        EXPECT_EQ(pv, lastFirst->pv);
    }
}

// Helper threads fill the table beside the owner; the lines stay whole and in order.
TEST(RootLines, SeveralThreadsGiveTheSameKindOfLines) {
    SearchThreads threads;
    ASSERT_TRUE(threads.setThreads(3));
    engine().searcher.helpers = &threads;
    for (const char* fen : {START_FEN, "4r1k1/8/8/8/8/8/R6R/4K3 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        searchLines(fen, 4, 6);
        expectFinalLines(4, 6);
    }
    engine().searcher.helpers = nullptr;
}

} // namespace
