// The principal variation search and the quiescence search: mates with exact scores for either
// colour, draws by stalemate, repetition and the fifty-move rule, unchanged board and evaluator,
// stop requests, and the ends of the per-ply rows and game histories.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "core/movetext.h"
#include "search/search_test_fixture.h"
#include "search/strong_profile.h"

namespace {

struct MateCase {
    const char* what;
    const char* fen;
    int depth;
    const char* best; // "" when several moves mate as fast
    int score;        // mating at game ply p scores 30000 - p
};

const MateCase MATE_CASES[] = {
    {"White mates in one at ply 1", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, "d1d8", 30000 - 1},
    {"Black mates in one at ply 2", "3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 3, "d8d1", 30000 - 2},
    {"White mates in one late in a game", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 40", 3, "d1d8", 30000 - 79},
    {"White mates in two", "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 5, "", 30000 - 3},
    {"Black mates in two", "1r4k1/r7/8/8/8/8/8/7K b - - 0 1", 5, "", 30000 - 4},
    {"White mates in three", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 7, "f6a6", 30000 - 5},
};

void checkMateCases() {
    for (const MateCase& c : MATE_CASES) {
        SearchEngine& e = engine();
        e.set(c.fen);
        Move best = e.think(c.depth);
        if (*c.best) {
            EXPECT_EQ(moveToString(best), c.best) << c.what;
        }
        EXPECT_EQ(e.searcher.rootScores[0], c.score) << c.what;

        // The reported line starts with the move played and is a legal sequence.
        const Move* pv = e.searcher.pvTable[0];
        EXPECT_EQ(pv[0], best) << c.what;
        int length = 0;
        for (; length < MAX_SEARCH_PLY && isRealMove(pv[length]); length++) {
            Move moves[MAX_MOVES];
            int n = e.board.generateMoves(moves);
            ASSERT_TRUE(std::find(moves, moves + n, pv[length]) != moves + n)
                << c.what << ": " << debugMoveToString(pv[length]) << " is no move here";
            const int mover = e.board.sideToMove;
            e.board.move(pv[length]);
            EXPECT_FALSE(e.board.isInCheck(mover)) << c.what;
        }
        for (int k = length - 1; k >= 0; k--)
            e.board.undoMove(pv[k]);
        EXPECT_GE(length, 1) << c.what;
    }
}

// Material won by a fork, a pin, a skewer and a discovered attack, found in a few plies.
struct TacticCase {
    const char* what;
    const char* fen;
    int depth;
    const char* best;
};

const TacticCase TACTIC_CASES[] = {
    {"knight forks king and rook", "r3k3/8/8/1N6/8/8/8/4K3 w - - 0 1", 4, "b5c7"},
    {"bishop skewers king and rook", "8/8/7B/4k3/8/8/1r6/4K3 w - - 0 1", 4, "h6g7"},
    {"pinned knight is won by a pawn", "4k3/5p2/4n3/8/3P4/8/8/3KR3 w - - 0 1", 5, "d4d5"},
    {"discovered check wins the queen", "4k3/q7/8/4N3/8/8/8/4R2K w - - 0 1", 4, "e5c6"},
};

void checkTacticCases() {
    for (const TacticCase& c : TACTIC_CASES) {
        SearchEngine& e = engine();
        e.set(c.fen);
        EXPECT_EQ(moveToString(e.think(c.depth)), c.best) << c.what;
    }
}

TEST(PrincipalVariationSearch, FindsMatesWithExactScoresForEitherColour) { checkMateCases(); }

TEST(PrincipalVariationSearch, WinsMaterialByTheUsualTactics) { checkTacticCases(); }

// The pruning and reductions of the strong search still find the same mates, scored exactly, and
// the same tactics.
TEST(PrincipalVariationSearch, TheStrongProfileFindsTheSameMatesAndTactics) {
    StrongProfile profile;
    ASSERT_EQ(searchParams.strongSearch, 1);
    ASSERT_NE(searchParams.correctionHistoryPercent, 0) << "the profile has the correction history on";
    checkMateCases();
    checkTacticCases();
}

TEST(PrincipalVariationSearch, ScoresPositionsWithoutMovesAndTheFiftyMoveRule) {
    struct Case {
        const char* what;
        const char* fen;
        int score;
        bool searched; // the node was counted
    };
    const Case cases[] = {
        {"Black mated at game ply 57", "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 29", 57 - 30000, true},
        {"White mated at game ply 0", "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", -30000, true},
        {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, true},
        {"mated, but the fifty-move rule came first", "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 100 29", 0, false},
        {"fifty-move rule in a won position", "4k3/8/8/8/8/8/8/QQQQK3 w - - 120 80", 0, false},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(c.fen);
        Move best = 12345;
        int score = e.searcher.search(-30000, 30000, 32, &best, false);
        EXPECT_EQ(score, c.score) << c.what;
        EXPECT_EQ(e.searcher.nodes > 0, c.searched) << c.what;
        EXPECT_EQ(best, Move(12345)) << c.what << ": no best move is written";
    }
}

TEST(PrincipalVariationSearch, RepetitionsOnThePathAndBeforeTheRoot) {
    // Knights out and back: X is the position after Nc3 Nc6 Nf3 Nf6.
    const char* out[] = {"b1c3", "b8c6", "g1f3", "g8f6"};
    const char* cycle[] = {"f3g1", "f6g8", "g1f3", "g8f6"};
    struct Case {
        const char* what;
        int cycles;    // times X is reached again after the first time
        int rootAfter; // plies played when the root is set
        bool draw;
    };
    const Case cases[] = {
        {"X once before the root is no draw", 1, 8, false},
        {"X twice before the root is a draw", 2, 12, true},
        {"X on the search path is a draw at once", 1, 4, true},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(START_FEN);
        int played = 0;
        auto play = [&](const char* m) {
            e.play(m);
            if (++played == c.rootAfter) e.searcher.prepare({});
        };
        for (const char* m : out)
            play(m);
        for (int k = 0; k < c.cycles; k++)
            for (const char* m : cycle)
                play(m);
        e.searcher.nodes = 0;
        int score = e.searcher.search(-30000, 30000, 48, nullptr, false);
        if (c.draw) {
            EXPECT_EQ(score, 0) << c.what;
            EXPECT_EQ(e.searcher.nodes, 0u) << c.what;
        } else {
            EXPECT_GT(e.searcher.nodes, 0u) << c.what;
        }
    }
}

// In either profile's search: both make and take back through the searcher's one way.
TEST(PrincipalVariationSearch, BoardAndEvaluatorAreUnchangedByEverySearch) {
    const char* fens[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2",
    };
    for (const bool strong : {false, true})
        for (const char* fen : fens) {
            SCOPED_TRACE(strong ? "strong" : "design");
            std::unique_ptr<StrongProfile> profile(strong ? new StrongProfile : nullptr);
            SearchEngine& e = engine();
            e.set(fen);
            const std::string before = e.board.getFen();
            const std::uint64_t key = e.board.key;
            struct Material {
                int balance, pawns[2], pieces[2];
                std::uint64_t pawnKey;
            };
            const Evaluator& ev = e.evaluator;
            const Material saved{ev.materialBalance,
                                 {ev.pawnMaterial[0], ev.pawnMaterial[1]},
                                 {ev.pieceMaterial[0], ev.pieceMaterial[1]},
                                 ev.pawnKey};
            auto check = [&](const char* what) {
                EXPECT_EQ(e.board.getFen(), before) << what << " " << fen;
                EXPECT_EQ(e.board.key, key) << what << " " << fen;
                EXPECT_EQ(e.board.key, e.board.computeKey()) << what << " " << fen;
                EXPECT_EQ(ev.materialBalance, saved.balance) << what;
                EXPECT_EQ(ev.pawnKey, saved.pawnKey) << what;
                for (int c = 0; c < 2; c++) {
                    EXPECT_EQ(ev.pawnMaterial[c], saved.pawns[c]) << what;
                    EXPECT_EQ(ev.pieceMaterial[c], saved.pieces[c]) << what;
                }
            };
            e.think(5);
            check("iterative deepening");
            e.searcher.search(-30000, 30000, 64, nullptr, false);
            check("search");
            e.searcher.quiescenceSearch(-30000, 30000, nullptr, false);
            check("quiescence");
        }
}

TEST(PrincipalVariationSearch, AStopRequestEndsTheSearchAtTheNextCall) {
    SearchEngine& e = engine();
    e.set(START_FEN);
    e.searcher.aborted = true;
    Move best = NO_MOVE;
    EXPECT_EQ(e.searcher.search(-30000, 30000, 160, &best, false), 0);
    EXPECT_EQ(e.searcher.quiescenceSearch(-30000, 30000, nullptr, false), 0);
    EXPECT_EQ(best, NO_MOVE);
    EXPECT_EQ(e.searcher.quiescenceNodes, 0u);
    e.searcher.aborted = false;

    // From another thread, while an unlimited search runs; the stopper keeps asking until the
    // search has ended, as the game controller does.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            e.searcher.aborted.store(true);
        }
    });
    e.set("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    Move m = e.think(1000);
    done = true;
    stopper.join();
    EXPECT_TRUE(e.searcher.aborted.load());
    EXPECT_NE(m, NO_MOVE) << "a stopped search still has a move from its first iteration";
}

TEST(PrincipalVariationSearch, NeverIndexesPastTheRowsOrTheHistories) {
    struct Case {
        const char* what;
        const char* fen;
    };
    const Case cases[] = {
        {"game ply 1997", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 999"},
        {"game ply 1999, the last one with a move", "4k3/8/8/8/8/8/4p3/R3K3 b - - 0 1000"},
    };
    for (const Case& c : cases) {
        SearchEngine& e = engine();
        e.set(c.fen);
        Move m = e.think(6);
        EXPECT_NE(m, NO_MOVE) << c.what;
        EXPECT_LE(e.searcher.maxPly, MAX_GAME_PLIES) << c.what;
    }
    // The histories are full: no move can be made, so the position is only evaluated.
    EXPECT_FALSE(engine().board.setFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1001"));

    // Principal-variation rows: a search 998 plies below its root scores the position statically;
    // one started below a stale root takes its own position as the root.
    SearchEngine& e = engine();
    e.set("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 999");
    e.searcher.rootPly = e.board.ply - (MAX_SEARCH_PLY - 2);
    e.searcher.nodes = 0;
    EXPECT_EQ(e.searcher.search(-30000, 30000, 64, nullptr, false), e.searcher.staticScore());
    EXPECT_EQ(e.searcher.nodes, 0u);
    e.searcher.rootPly = e.board.ply - (MAX_SEARCH_PLY - 3);
    e.searcher.search(-30000, 30000, 64, nullptr, false);
    EXPECT_GT(e.searcher.nodes, 0u);
    e.searcher.rootPly = e.board.ply + 500;
    e.searcher.search(-30000, 30000, 64, nullptr, false);
    EXPECT_EQ(e.searcher.rootPly, e.board.ply);
}

TEST(QuiescenceSearch, StandPatWindowAndLosingCaptures) {
    SearchEngine& e = engine();
    // A quiet position: the static evaluation, clamped to the window.
    e.set("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const int stat = e.searcher.staticScore();
    EXPECT_EQ(e.searcher.quiescenceSearch(-30000, 30000, nullptr, false), stat);
    EXPECT_EQ(e.searcher.quiescenceSearch(stat + 10, stat + 20, nullptr, false), stat + 10);
    EXPECT_EQ(e.searcher.quiescenceSearch(stat - 20, stat - 10, nullptr, false), stat - 10);

    // Every capture loses material by exchange: none is tried.
    e.set("4k3/2p5/3p4/8/8/8/3Q4/4K3 w - - 0 1");
    const int stand = e.searcher.staticScore();
    e.searcher.quiescenceNodes = 0;
    EXPECT_EQ(e.searcher.quiescenceSearch(-30000, 30000, nullptr, false), stand);
    EXPECT_EQ(e.searcher.quiescenceNodes, 1u);

    // A winning capture is taken.
    e.set("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
    Move best = NO_MOVE;
    EXPECT_GT(e.searcher.quiescenceSearch(-30000, 30000, &best, false), e.searcher.staticScore());
    EXPECT_EQ(moveToString(best), "d1d5");

    // In check the full search answers, quiet evasions included.
    e.set("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1");
    e.searcher.nodes = 0;
    best = NO_MOVE;
    e.searcher.quiescenceSearch(-30000, 30000, &best, false);
    EXPECT_GT(e.searcher.nodes, 0u);
    EXPECT_EQ(moveToString(best), "e1d2");
}

// Both quiescence searches read the table and never store into it, and neither leaves out a capture
// that wins material, however far below alpha it leaves the stand pat.
TEST(QuiescenceSearch, ReadsTheTableOnlyAndTriesEveryWinningCapture) {
    const char* fen = "q3k3/8/8/8/8/3p4/8/3RK3 w - - 0 1"; // Rxd3 wins a pawn
    for (bool strong : {false, true}) {
        std::unique_ptr<StrongProfile> profile(strong ? new StrongProfile : nullptr);
        for (int low : {-1000, 350}) {
            SearchEngine& e = engine();
            e.set(fen);
            const int alpha = e.searcher.staticScore() + low;
            e.searcher.quiescenceNodes = 0;
            e.searcher.nodes = 0;
            e.searcher.quiescenceSearch(alpha, alpha + 2000, nullptr, false);
            int stored = 0, bound = -1;
            EXPECT_FALSE(e.searcher.getHashBound(&stored, &bound)) << "strong " << strong << ", " << low;
            EXPECT_GT(e.searcher.quiescenceNodes + e.searcher.nodes, 1u)
                << "strong " << strong << ", " << low;
        }
    }
}

TEST(QuiescenceSearch, GeneratesCapturesAndPromotionsInTheirGroups) {
    struct Case {
        const char* fen;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         {"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7c8q", "b7c8r", "b7c8b", "b7c8n"}},
        {"4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 2", {"d5c6"}},
        {"4k3/8/1p1n4/5p2/2N5/3Q2r1/8/4K3 w - - 0 1", {"c4b6", "c4d6", "d3g3", "d3d6", "d3f5"}},
        {"4k3/8/8/8/8/8/3pn3/4K3 w - - 0 1", {"e1d2", "e1e2"}},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", {"b2b1q", "b2b1r", "b2b1b", "b2b1n"}},
    };
    for (const Case& c : cases) {
        engine().set(c.fen);
        Move moves[MAX_MOVES];
        int n = engine().searcher.generateCaptures(moves);
        std::vector<std::string> got;
        for (int k = 0; k < n; k++)
            got.push_back(moveToString(moves[k]));
        EXPECT_EQ(got, c.moves) << c.fen;
        for (int k = 0; k < n; k++) {
            // Each word equals the one the full generator makes.
            EXPECT_EQ(moves[k],
                      engine().board.squaresToMove(uchar(moveFrom(moves[k])), uchar(moveTo(moves[k])),
                                                   uchar(movePromotion(moves[k]))))
                << c.fen << " " << got[k];
        }
    }
}

} // namespace

// Static scores are kept by position key: a position met again (after take-backs, or the same
// pieces with the other side to move) must get exactly the evaluation's score for the side to move.
TEST(PrincipalVariationSearch, StaticScoresOfPositionsMetAgainAreTheEvaluations) {
    SearchEngine& e = engine();
    e.set("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const char* line[] = {"e5f7", "e8f7", "d5e6", "f7e6", "f3f6", "g7f6"};
    std::vector<Move> played;
    auto expectExact = [&](const char* where) {
        const int e0 = e.evaluator.evaluate();
        EXPECT_EQ(e.searcher.staticScore(), e.board.sideToMove == WHITE ? e0 : -e0)
            << where << " " << e.board.getFen();
    };
    for (int round = 0; round < 2; round++) { // the second round meets every position again
        for (const char* text : line) {
            expectExact("before");
            e.board.makeNullMove(); // the same pieces, the other side to move
            expectExact("null move");
            e.board.undoNullMove();
            played.push_back(e.move(text));
            e.play(text);
        }
        for (; !played.empty(); played.pop_back()) {
            expectExact("take-back");
            e.board.undoMove(played.back());
            e.evaluator.undoMove(played.back());
        }
    }
}
