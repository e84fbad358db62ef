// The traced evaluation: its formula gives the evaluation of the set it was traced with and of any
// other set, and the written line, read back by name, gives the same.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/trace.h"
#include "eval/weightlist.h"
#include "eval/weights.h"
#include "evaltestutil.h"

namespace {

// A set with every value moved at random within its range.
EvalWeights shuffledSet(std::mt19937& rng) {
    EvalWeights set = BUILTIN_WEIGHTS;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
        int* values = weightValues(set, info);
        for (int k = 0; k < weightValueCount(info.shape); ++k) {
            const int step = std::uniform_int_distribution<int>(-25, 25)(rng);
            values[k] = std::min(info.max, std::max(info.min, values[k] + step));
        }
    }
    return set;
}

// The value of a written line under a set, every value looked up by its name.
int lineValue(const std::string& line, const EvalWeights& set) {
    std::map<std::string, int> byName;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const int count = weightValueCount(WEIGHT_LIST[i].shape);
        for (int k = 0; k < count; ++k)
            byName[std::string(WEIGHT_LIST[i].name) + (count == 1 ? "" : "[" + std::to_string(k) + "]")] =
                weightValues(set, WEIGHT_LIST[i])[k];
    }
    std::istringstream in(line);
    long long total = 0, group = 0;
    int multiplier = 0, divisor = 1;
    for (std::string word; in >> word;) {
        if (word[0] == '*') {
            total += multiplier * (group / divisor);
            const std::size_t slash = word.find('/');
            multiplier = std::stoi(word.substr(1, slash - 1));
            divisor = std::stoi(word.substr(slash + 1));
            group = 0;
            continue;
        }
        const std::size_t eq = word.find('=');
        const auto named = byName.find(word.substr(0, eq));
        EXPECT_NE(named, byName.end()) << word;
        if (named != byName.end())
            group += static_cast<long long>(named->second) * std::stoi(word.substr(eq + 1));
    }
    return int(total + multiplier * (group / divisor));
}

std::string written(const TracedScore& score) {
    std::ostringstream out;
    writeTrace(out, score);
    return out.str();
}

class TraceTest : public ::testing::Test {
  protected:
    void TearDown() override { useWeights(BUILTIN_WEIGHTS); }
};

// Along random games (middlegames, endings with two knights a side, pawn endings, bare minor pieces),
// each position traced under the built-in set: the formula and its line give the evaluation under
// that set and under a shuffled one.
TEST_F(TraceTest, TheFormulaIsTheEvaluationUnderEverySet) {
    std::mt19937 rng(27);
    auto board = std::make_unique<Board>();
    auto evaluator = std::make_unique<Evaluator>(*board);
    int positions = 0, pawnEndings = 0;
    for (int game = 0; game < 24; ++game) {
        const EvalWeights other = shuffledSet(rng);
        ASSERT_TRUE(board->setFen(game % 3 == 2
                                      ? "8/2n2k2/2pp4/8/4PP2/2N1N3/4K3/8 w - - 0 1"
                                      : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        for (int ply = 0; ply < 160; ++ply) {
            useWeights(BUILTIN_WEIGHTS);
            evaluator->initMaterial();
            const int builtin = evaluator->evaluate();
            const TracedScore traced = evaluator->trace();
            ASSERT_EQ(traced.value, builtin) << board->getFen();
            ASSERT_EQ(traceValue(traced, activeWeights), builtin) << board->getFen();
            const std::string line = written(traced);
            ASSERT_EQ(lineValue(line, activeWeights), builtin) << board->getFen() << "\n" << line;

            useWeights(other);
            evaluator->initMaterial();
            const int shuffled = evaluator->evaluate();
            ASSERT_EQ(traceValue(traced, other), shuffled) << board->getFen();
            ASSERT_EQ(lineValue(line, other), shuffled) << board->getFen() << "\n" << line;
            ASSERT_EQ(evaluator->trace().value, shuffled) << board->getFen();

            ++positions;
            if ((board->bitboards[OCCUPIED_SQUARES] &
                 ~(board->bitboards[WHITE_PAWN] | board->bitboards[BLACK_PAWN] |
                   board->bitboards[WHITE_KING] | board->bitboards[BLACK_KING])) == 0)
                ++pawnEndings;
            const Move m = randomLegalMove(*board, rng);
            if (m == NO_MOVE) break;
            board->move(m);
            evaluator->moveMade(m);
        }
    }
    EXPECT_GT(positions, 2000);
    EXPECT_GT(pawnEndings, 20);
}

// The line of a small position, term by term; a draw by the rules has no terms at all.
TEST_F(TraceTest, TheLineOfAPosition) {
    auto board = std::make_unique<Board>();
    auto evaluator = std::make_unique<Evaluator>(*board);
    // Phase 6: a knight each way, White's on b1 (distance 1 + 5), Black's on e5 (distance 0 + 2).
    ASSERT_TRUE(board->setFen("7k/p7/8/4n3/8/8/P7/1N5K w - - 0 1"));
    evaluator->initMaterial();
    const std::string line = written(evaluator->trace());
    EXPECT_NE(line.find("*1/62 KNIGHT_DISTANCE[0]=36 KNIGHT_DISTANCE[1]=336"), std::string::npos) << line;
    EXPECT_NE(line.find("*-1/62 KNIGHT_DISTANCE[0]=12 KNIGHT_DISTANCE[1]=112"), std::string::npos) << line;
    EXPECT_EQ(line.find("PIECE_VALUES_MG[1]"), std::string::npos) << "equal material cancels: " << line;
    EXPECT_EQ(line.substr(0, 5), "*1/1 ") << line;
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find("  "), std::string::npos) << line;

    ASSERT_TRUE(board->setFen("7k/8/8/8/8/8/8/1N5K w - - 0 1"));
    evaluator->initMaterial();
    EXPECT_EQ(written(evaluator->trace()), "\n");
}

} // namespace
