// Move ordering: stage order, the hash move (valid or not), internal iterative deepening, the
// history ratio of quiet moves and the gravity histories.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/movetext.h"
#include "search/search_test_fixture.h"
#include "search/strongmoveorder.h"

namespace {

struct Drawn {
    Move move;
    MoveType type;
};

template <class Order> std::vector<Drawn> drawAll(Order& order) {
    std::vector<Drawn> out;
    MoveType type;
    for (Move m; (m = order.getNextMove(type)) != NO_MOVE;)
        out.push_back({m, type});
    return out;
}

// Captures worth 300 (e4xd5), 0 (Na3xb5, the knight defended by a6) and -200 (Bh5xg6, f7 recaptures).
constexpr const char* STAGES_FEN = "4k3/5p2/p5p1/1n1n3B/4P3/N7/8/6K1 w - - 0 1";

// Every move of the stages position with the killers g1h1 and g1f2, drawn by the design's picker.
std::vector<Drawn> drawStages(SearchEngine& e) {
    e.set(STAGES_FEN);
    const int p = e.board.ply;
    e.searcher.killers[p][0] = e.move("g1h1");
    e.searcher.killers[p][1] = e.move("g1f2");
    MoveOrder order(e.searcher, NO_MOVE, -100, 100, 32, false);
    return drawAll(order);
}

// The same by the strong search's picker, with the counter move given (a word, so that it can be
// one the position does not have).
std::vector<Drawn> drawStrongStages(SearchEngine& e, Move counter) {
    e.set(STAGES_FEN);
    SearchStackEntry& node = e.searcher.stack.at(e.board.ply);
    node.killers[0] = e.move("g1h1");
    node.killers[1] = e.move("g1f2");
    StrongMoveOrder order(e.searcher, NO_MOVE, -100, 100, 32, counter);
    return drawAll(order);
}

TEST(MoveOrdering, StagesComeInTheirOrder) {
    SearchEngine& e = engine();
    std::vector<Drawn> drawn = drawStages(e);

    const std::vector<std::pair<const char*, MoveType>> expected = {
        {"e4d5", GOOD_CAPTURE}, {"a3b5", GOOD_CAPTURE}, {"g1h1", KILLER_MOVE},
        {"g1f2", KILLER_MOVE},  {"h5g6", BAD_CAPTURE},
    };
    ASSERT_GT(drawn.size(), expected.size());
    for (size_t k = 0; k < expected.size(); k++) {
        EXPECT_EQ(moveToString(drawn[k].move), expected[k].first) << k;
        EXPECT_EQ(drawn[k].type, expected[k].second) << k;
    }
    for (size_t k = expected.size(); k < drawn.size(); k++) {
        EXPECT_EQ(drawn[k].type, QUIET_MOVE) << moveToString(drawn[k].move);
        EXPECT_EQ(moveCaptured(drawn[k].move), 0);
    }
    // Every generated move exactly once.
    Move generated[MAX_MOVES];
    int n = e.board.generateMoves(generated);
    ASSERT_EQ(drawn.size(), size_t(n));
    for (int k = 0; k < n; k++)
        EXPECT_EQ(
            std::count_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.move == generated[k]; }),
            1);
}

TEST(MoveOrdering, ValidHashMoveComesFirstWithoutGeneratingAndOnlyOnce) {
    SearchEngine& e = engine();
    e.set(STAGES_FEN);
    Searcher& s = e.searcher;
    const Move hash = e.move("g1g2");
    s.killers[e.board.ply][0] = hash; // a killer equal to the hash move is not returned again
    MoveOrder order(s, hash, -100, 100, 32, false);
    MoveType type;
    EXPECT_EQ(order.getNextMove(type), hash);
    EXPECT_EQ(type, HASH_MOVE);
    EXPECT_FALSE(order.generated);
    EXPECT_EQ(s.hashMovesFound, 1u);
    Move next = order.getNextMove(type);
    EXPECT_TRUE(order.generated);
    EXPECT_EQ(moveToString(next), "e4d5");
    EXPECT_EQ(order.nodeMoveList[0], hash);
    std::vector<Drawn> rest = drawAll(order);
    EXPECT_EQ(std::count_if(rest.begin(), rest.end(), [&](const Drawn& d) { return d.move == hash; }), 0);
    EXPECT_EQ(rest.size() + 2, size_t(order.moveCount));
}

TEST(MoveOrdering, InvalidHashMovesAreIgnored) {
    struct Case {
        const char* what;
        const char* fen;
        Move hash;
    };
    // Words built by hand as a stale table entry would give them.
    const Case cases[] = {
        {"piece no longer on from", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", makeMoveWord(1, 9, WHITE_ROOK)},
        {"destination holds another piece", "4k3/8/8/8/8/8/R7/R3K3 w - - 0 1",
         makeMoveWord(0, 8, WHITE_ROOK)},
        {"capture of a piece that is gone", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
         makeMoveWord(0, 48, WHITE_ROOK, BLACK_KNIGHT)},
        {"jumps over a piece", "4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", makeMoveWord(0, 24, WHITE_ROOK)},
        {"piece of the side not to move", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1", makeMoveWord(0, 8, WHITE_ROOK)},
        {"castling out of check", "4k3/8/8/8/8/8/8/r3K2R w K - 0 1",
         makeMoveWord(4, 6, WHITE_KING) | MOVE_CASTLE_KING_SIDE},
        {"castling across an attacked square", "4kr2/8/8/8/8/8/8/4K2R w K - 0 1",
         makeMoveWord(4, 6, WHITE_KING) | MOVE_CASTLE_KING_SIDE},
        {"castling without the right", "4k3/8/8/8/8/8/8/R3K2R w Q - 0 1",
         makeMoveWord(4, 6, WHITE_KING) | MOVE_CASTLE_KING_SIDE},
        {"castling through a piece", "4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1",
         makeMoveWord(4, 6, WHITE_KING) | MOVE_CASTLE_KING_SIDE},
        {"en passant without the square", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1",
         makeMoveWord(36, 43, WHITE_PAWN, BLACK_PAWN) | MOVE_EN_PASSANT},
        {"special words", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", NULL_MOVE},
        {"table marker", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", HASH_TABLE_MARKER},
    };
    for (const Case& c : cases) {
        engine().set(c.fen);
        MoveOrder order(engine().searcher, c.hash, -100, 100, 32, false);
        EXPECT_FALSE(order.isValidHashMove(c.hash)) << c.what;
        MoveType type;
        Move first = order.getNextMove(type);
        EXPECT_NE(type, HASH_MOVE) << c.what;
        EXPECT_NE(first, c.hash) << c.what;
        EXPECT_EQ(engine().searcher.hashMovesFound, 0u) << c.what;
    }
    // The same castling word is fine once nothing stands in the way.
    engine().set("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    Move castle = makeMoveWord(4, 6, WHITE_KING) | MOVE_CASTLE_KING_SIDE;
    MoveOrder order(engine().searcher, castle, -100, 100, 32, false);
    MoveType type;
    EXPECT_EQ(order.getNextMove(type), castle);
    EXPECT_EQ(type, HASH_MOVE);
}

TEST(MoveOrdering, InternalIterativeDeepeningFromSixPlies) {
    for (int depth : {95, 96}) {
        SearchEngine& e = engine();
        e.set(STAGES_FEN);
        MoveOrder order(e.searcher, NO_MOVE, -30000, 30000, depth, false);
        MoveType type;
        Move first = order.getNextMove(type);
        EXPECT_EQ(e.searcher.nodes > 0, depth == 96) << depth;
        EXPECT_EQ(type, depth == 96 ? IID_MOVE : GOOD_CAPTURE) << depth;
        EXPECT_EQ(e.searcher.iidLevel, 0);
        // The nested search shares the row; it must stay a permutation of the node's moves.
        std::vector<Drawn> rest = drawAll(order);
        rest.push_back({first, type});
        Move generated[MAX_MOVES];
        int n = e.board.generateMoves(generated);
        ASSERT_EQ(rest.size(), size_t(n)) << depth;
        for (int k = 0; k < n; k++)
            EXPECT_EQ(std::count_if(rest.begin(), rest.end(),
                                    [&](const Drawn& d) { return d.move == generated[k]; }),
                      1);
    }
}

TEST(MoveOrdering, QuietMovesByHistoryRatio) {
    struct Counters {
        int position;
        std::uint64_t success, tried;
    };
    struct Case {
        const char* what;
        std::vector<Counters> counters; // everything else (1, 10)
        std::vector<int> firstPositions;
    };
    const Case cases[] = {
        {"equal ratios keep the earlier move", {{5, 4, 2}, {2, 6, 3}}, {2, 5}},
        {"higher ratio first", {{5, 3, 1}, {2, 6, 3}}, {5, 2}},
        {"a move with no counters at the front is never overtaken", {{0, 0, 0}, {1, 5, 1}}, {0, 1}},
        {"an untried move is never overtaken", {{0, 3, 0}, {1, 50, 1}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
        Move generated[MAX_MOVES];
        int n = e.board.generateMoves(generated);
        for (int k = 0; k < n; k++) {
            e.searcher.histories.success[generated[k] & 0xFFFF] = 1;
            e.searcher.histories.tried[generated[k] & 0xFFFF] = 10;
        }
        for (const Counters& h : c.counters) {
            e.searcher.histories.success[generated[h.position] & 0xFFFF] = h.success;
            e.searcher.histories.tried[generated[h.position] & 0xFFFF] = h.tried;
        }
        MoveOrder order(e.searcher, NO_MOVE, -100, 100, 32, false);
        std::vector<Drawn> drawn = drawAll(order);
        ASSERT_EQ(drawn.size(), size_t(n));
        for (size_t k = 0; k < c.firstPositions.size(); k++) {
            EXPECT_EQ(drawn[k].move, generated[c.firstPositions[k]]) << c.what << " " << k;
            EXPECT_EQ(drawn[k].type, QUIET_MOVE);
        }
    }
}

// The counter move comes right after the killers, once, in its own stage; one that is a killer
// already, a capture or no move of this position is left to its own stage.
TEST(MoveOrdering, TheCounterMoveFollowsTheKillers) {
    struct Case {
        const char* counter;
        const char* afterKillers; // the move drawn after the two killers
        MoveType type;
    };
    const Case cases[] = {
        {"g1g2", "g1g2", COUNTER_MOVE}, // a quiet move of the position
        {"g1h1", "h5g6", BAD_CAPTURE},  // the first killer
        {"a3b5", "h5g6", BAD_CAPTURE},  // a capture: drawn with the captures
        {"e1e2", "h5g6", BAD_CAPTURE},  // no move here
        {"", "h5g6", BAD_CAPTURE},      // none
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(STAGES_FEN);
        Move counter = NO_MOVE;
        if (*c.counter == 'e')
            counter = makeMoveWord(4, 12, WHITE_KING); // a king that is not there
        else if (*c.counter)
            counter = e.move(c.counter);
        const std::vector<Drawn> drawn = drawStrongStages(e, counter);
        ASSERT_GT(drawn.size(), 4u) << c.counter;
        EXPECT_EQ(moveToString(drawn[4].move), c.afterKillers) << c.counter;
        EXPECT_EQ(drawn[4].type, c.type) << c.counter;
        Move generated[MAX_MOVES];
        const int n = e.board.generateMoves(generated);
        EXPECT_EQ(drawn.size(), size_t(n)) << c.counter << ": every move once";
        for (const Drawn& d : drawn)
            EXPECT_EQ(
                std::count_if(drawn.begin(), drawn.end(), [&](const Drawn& o) { return o.move == d.move; }),
                1);
    }
}

// The gravity histories: quiet moves go by the sum of their own score and the scores in the rows of
// the last two moves on the path (rows before the root count for nothing); a cutoff raises the
// move that made it in all three tables and lowers the quiet moves tried before it, within bounds.
TEST(MoveOrdering, GravityHistoriesOrderQuietMovesAndLearnFromCutoffs) {
    SearchEngine& e = engine();
    e.set("4k3/8/8/8/p7/8/8/R3K3 w - - 0 1");
    e.play("e1d1");
    e.play("e8d8");
    Searcher& s = e.searcher;
    const int p = e.board.ply;
    s.pathMoves[p - 2] = makeMoveWord(4, 3, WHITE_KING);
    s.pathMoves[p - 1] = makeMoveWord(60, 59, BLACK_KING);
    const Move a = e.move("a1a2"), b = e.move("d1c2"), c = e.move("a1b1"), other = e.move("d1e2");

    struct Case {
        const char* what;
        int rootBack; // plies from the root to the node
        std::vector<Move> first;
    };
    const Case cases[] = {
        {"own 100, last move's row 150, both rows and own 60 + 60", 2, {b, c, a}},
        {"the second row lies before the root", 1, {b, a, c}},
        {"no row at the root", 0, {a, c}},
    };
    for (const Case& k : cases) {
        std::memset(s.histories.quiet, 0, sizeof(std::int16_t) * HISTORY_SIZE);
        std::memset(s.histories.continuation, 0, sizeof(std::int16_t) * PIECE_TO_SIZE * PIECE_TO_SIZE);
        s.rootPly = p - k.rootBack;
        std::int16_t* rows[2];
        s.continuationRows(rows);
        EXPECT_EQ(rows[0] != nullptr, k.rootBack >= 1) << k.what;
        EXPECT_EQ(rows[1] != nullptr, k.rootBack >= 2) << k.what;
        s.histories.quiet[a & 0xFFFF] = 100;
        s.histories.quiet[c & 0xFFFF] = 60;
        auto entry = [&](Move before, Move m) -> std::int16_t& {
            return s.histories.continuation[SearchHistories::pieceToIndex(before) * PIECE_TO_SIZE +
                                            SearchHistories::pieceToIndex(m)];
        };
        entry(s.pathMoves[p - 1], b) = 150;
        entry(s.pathMoves[p - 2], c) = 60;
        entry(a, other) = 1000; // the row of a move not on the path

        StrongMoveOrder order(s, NO_MOVE, -100, 100, 32, NO_MOVE);
        const std::vector<Drawn> drawn = drawAll(order);
        ASSERT_GT(drawn.size(), k.first.size() + 1) << k.what;
        EXPECT_EQ(moveToString(drawn[0].move), "a1a4") << k.what;
        for (size_t i = 0; i < k.first.size(); i++)
            EXPECT_EQ(moveToString(drawn[i + 1].move), moveToString(k.first[i])) << k.what << " " << i;
        Move generated[MAX_MOVES];
        EXPECT_EQ(drawn.size(), size_t(e.board.generateMoves(generated))) << k.what;
    }

    // A cutoff by c after a, the capture and b.
    std::memset(s.histories.quiet, 0, sizeof(std::int16_t) * HISTORY_SIZE);
    std::memset(s.histories.continuation, 0, sizeof(std::int16_t) * PIECE_TO_SIZE * PIECE_TO_SIZE);
    s.rootPly = p - 2;
    std::int16_t* rows[2];
    s.continuationRows(rows);
    const Move capture = e.move("a1a4");
    const Move list[] = {a, capture, b, c};
    auto scores = [&](Move m) {
        const int index = SearchHistories::pieceToIndex(m);
        return std::vector<int>{s.histories.quiet[m & 0xFFFF], rows[0][index], rows[1][index]};
    };
    s.histories.updateQuiet(list, 3, 4, rows);
    const int bonus = scores(c)[0];
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(scores(c), (std::vector<int>{bonus, bonus, bonus}));
    EXPECT_EQ(scores(a), (std::vector<int>{-bonus, -bonus, -bonus}));
    EXPECT_EQ(scores(b), scores(a));
    EXPECT_EQ(scores(capture), (std::vector<int>{0, 0, 0}));
    // Deep cutoffs again and again approach the bound and never pass it.
    for (int n = 0; n < 200; n++)
        s.histories.updateQuiet(list, 3, 60, rows);
    for (int v : scores(c)) {
        EXPECT_LE(v, QUIET_HISTORY_MAX);
        EXPECT_GT(v, QUIET_HISTORY_MAX * 9 / 10);
    }
    for (int v : scores(a))
        EXPECT_GE(v, -QUIET_HISTORY_MAX);
    s.clearLearning();
    EXPECT_EQ(scores(c), (std::vector<int>{0, 0, 0}));
}

} // namespace
