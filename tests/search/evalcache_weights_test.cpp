// The searcher's cache of static evaluations holds scores of one weight set: a search that starts
// after another set was made active scores positions with that set, as a fresh searcher does.
#include <gtest/gtest.h>

#include <memory>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/weights.h"
#include "search/searcher.h"

TEST(EvalCacheWeights, ASearchAfterANewSetScoresWithIt) {
    auto board = std::make_unique<Board>();
    auto evaluator = std::make_unique<Evaluator>(*board);
    auto searcher = std::make_unique<Searcher>(board.get(), evaluator.get(), nullptr, nullptr);
    ASSERT_TRUE(board->setFen("rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3"));
    evaluator->initMaterial();
    searcher->prepare({});
    const int before = searcher->staticScore();

    EvalWeights set = BUILTIN_WEIGHTS;
    set.pieceValuesMg[0] += 50; // White is a pawn up
    useWeights(set);
    evaluator->initMaterial();
    const int fresh = evaluator->evaluate();
    ASSERT_NE(fresh, before);
    searcher->prepare({});
    EXPECT_EQ(searcher->staticScore(), fresh);

    useWeights(BUILTIN_WEIGHTS);
    evaluator->initMaterial();
    searcher->prepare({});
    EXPECT_EQ(searcher->staticScore(), before);
}
