// The searcher's one way to an evaluation: with the net switched on, the strong profile's search
// scores its positions by the net and keeps the net's accumulators in step through every move, null
// move and take-back of a real search; the design profile, the switch off, or a search the strength
// limit measured with the hand-made evaluation keeps that evaluation.
#include <gtest/gtest.h>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "search/searcher.h"
#include "strong_profile.h"

namespace {

struct NetSwitch {
    explicit NetSwitch(bool on) { switchNnue(on); }
    ~NetSwitch() { switchNnue(false); }
};

struct SeamEngine {
    Board board;
    Evaluator evaluator{board};
    NnueEvaluator nnue{board, nnueNetInForce()};
    Searcher searcher{&board, &evaluator, nullptr, nullptr};
    SeamEngine() { searcher.evaluation.nnue = &nnue; }

    // Prepares a search of the position to the depth and returns the evaluation kind it chose.
    EvaluationKind prepare(const char* fen, int depth) {
        EXPECT_TRUE(board.setFen(fen)) << fen;
        evaluator.initMaterial();
        SearchLimits limits;
        limits.depth = depth;
        searcher.prepare(limits);
        return searcher.evaluation.kind;
    }
};

constexpr const char* POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/5N2/PP2PPPP/RNBQKB1R w KQkq c6 0 4",
};

TEST(EvaluationSeam, TheStrongSearchScoresByTheNetAndKeepsItInStep) {
    SeamEngine e;
    StrongProfile strong;
    NetSwitch on(true);
    for (const char* fen : POSITIONS) {
        ASSERT_EQ(e.prepare(fen, 7), EvaluationKind::NNUE) << fen;
        NnueEvaluator fresh(e.board, nnueNetInForce());
        fresh.reset();
        const int white = fresh.evaluate();
        EXPECT_EQ(e.searcher.staticScore(), e.board.sideToMove == WHITE ? white : -white) << fen;

        const std::uint64_t key = e.board.key;
        e.searcher.run({});
        EXPECT_EQ(e.board.key, key) << "the search gives the board back: " << fen;
        EXPECT_GT(e.searcher.nodes, 1000u) << fen;
        // Built move by move through the whole search, the accumulators still equal a refresh.
        EXPECT_EQ(e.nnue.evaluate(), white) << fen;
        e.board.makeNullMove();
        e.searcher.evaluation.nullMoveMade();
        fresh.reset();
        EXPECT_EQ(e.nnue.evaluate(), fresh.evaluate()) << "after a null move: " << fen;
        e.searcher.evaluation.nullMoveUndone();
        e.board.undoNullMove();
    }
}

TEST(EvaluationSeam, TheDesignProfileAndTheSwitchOffKeepTheHandMadeEvaluation) {
    SeamEngine e;
    {
        NetSwitch on(true);
        EXPECT_EQ(e.prepare(POSITIONS[0], 3), EvaluationKind::HANDCRAFTED) << "design profile";
        const int white = e.evaluator.evaluate();
        EXPECT_EQ(e.searcher.staticScore(), white);
    }
    StrongProfile strong;
    NetSwitch off(false);
    EXPECT_EQ(e.prepare(POSITIONS[1], 3), EvaluationKind::HANDCRAFTED) << "switch off";
    {
        NetSwitch on(true);
        e.searcher.handcraftedOnly = true; // the strength limit's searches
        EXPECT_EQ(e.prepare(POSITIONS[1], 3), EvaluationKind::HANDCRAFTED) << "hand-made only";
        e.searcher.handcraftedOnly = false;
        EXPECT_EQ(e.prepare(POSITIONS[1], 3), EvaluationKind::NNUE);
    }
    // A searcher given no net never plays one.
    Board board;
    Evaluator evaluator{board};
    Searcher plain{&board, &evaluator, nullptr, nullptr};
    switchNnue(true);
    ASSERT_TRUE(board.setFen(POSITIONS[2]));
    SearchLimits limits;
    limits.depth = 2;
    plain.prepare(limits);
    EXPECT_EQ(plain.evaluation.kind, EvaluationKind::HANDCRAFTED);
}

} // namespace
