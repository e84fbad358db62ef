// The threat terms (safe checks among them), the kings' distances from the passed pawns and the tempo: 0 in
// the built-in set, they score what they count once given a value, for either colour, and the traced
// evaluation names them even at 0 so that the fitter sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/trace.h"
#include "eval/weightlist.h"
#include "eval/weights.h"
#include "evaltestutil.h"

namespace {

class ThreatTermsTest : public ::testing::Test {
  protected:
    std::unique_ptr<Board> board = std::make_unique<Board>();
    std::unique_ptr<Evaluator> evaluator = std::make_unique<Evaluator>(*board);

    void TearDown() override { useWeights(BUILTIN_WEIGHTS); }

    int evaluateUnder(const EvalWeights& set, const std::string& fen) {
        useWeights(set);
        EXPECT_TRUE(board->setFen(fen.c_str())) << fen;
        evaluator->initMaterial();
        return evaluator->evaluate();
    }
};

// Each fixture, with the values named set to V (a pair to V and V, so the taper leaves V) and the
// rest built in, scores V times the count, White minus Black, above the built-in set; its mirror the
// opposite. The kings' distances count in the endgame only: V x count x (62 - phase) / 62; the safe
// checks in the middlegame only: V x count x phase / 62. The tempo goes to the side to move.
TEST_F(ThreatTermsTest, EachTermScoresWhatItCounts) {
    constexpr int V = 62;
    // c4 and e4 attack the knight on d5 (once) and the rook on f5, not the pawn on b5; Black's pawn
    // attacks only a pawn.
    const char* const PAWNS = "4k3/8/8/1p1n1r2/2P1P3/8/8/4K3 w - - 0 1";
    // Nc3 attacks the pawn b5, the rook d5 and the queen e4; Bh3 the knight e6 but not the bishop d7
    // behind it.
    const char* const MINORS = "4k3/3b4/4n3/1p1r4/4q3/2N4B/8/6K1 w - - 0 1";
    // Rd1 attacks the queen d6, Ra4 the knight b4, Rh1 the bishop h5 a pawn defends; Black's rook
    // only a pawn.
    const char* const ROOKS = "5rk1/8/3q2p1/7b/Rn6/4N3/5P2/3R2KR w - - 0 1";
    // Hanging: the knights e5 (by Nf3) and c2 (by the king alone) and the rook a8; not the bishop the
    // rook h8 defends nor the pawn d2. White's knight has a pawn and its rook the king.
    const char* const HANGING = "r3k2r/8/8/4n3/7b/5N2/2npP3/RK6 w - - 0 1";
    // Passers d6 (factor 4, stop d7: enemy king 4 away, own 5), h2 (factor 0) and a5 (factor 2, stop
    // a4: enemy king 4 away, own 7).
    const char* const PASSERS = "1r5k/8/3P4/p7/8/8/4K2P/R7 w - - 0 1";
    // Safe checks on the king e8: Ne4 from d6 and f6, Qh3 from h5 and e6; Rd1's only one, d8, the
    // king guards; no bishop. Black's king has none to give.
    const char* const CHECKS = "4k3/8/8/8/4N3/7Q/8/3R2K1 w - - 0 1";
    const struct {
        const char* fen;
        const char* weight; // a table by piece stands for its _MG and _EG tables
        int index;          // -1: every value
        int count;
        bool endgameOnly = false;
        bool midgameOnly = false;
    } cases[] = {
        {PAWNS, "THREAT_BY_PAWN", -1, 2},
        {MINORS, "THREAT_BY_MINOR", 0, 1},
        {MINORS, "THREAT_BY_MINOR", 1, 1},
        {MINORS, "THREAT_BY_MINOR", 2, 0},
        {MINORS, "THREAT_BY_MINOR", 3, 1},
        {MINORS, "THREAT_BY_MINOR", 4, 1},
        {ROOKS, "THREAT_BY_ROOK", -1, 1},
        {ROOKS, "THREAT_BY_ROOK_ON_MINOR", -1, 1},
        {HANGING, "HANGING", -1, 3},
        {PASSERS, "PASSER_ENEMY_KING_DISTANCE", 0, 16 - 8, true},
        {PASSERS, "PASSER_OWN_KING_DISTANCE", 0, 20 - 14, true},
        {CHECKS, "SAFE_CHECK", 0, 1, false, true},
        {CHECKS, "SAFE_CHECK", 1, 0, false, true},
        {CHECKS, "SAFE_CHECK", 2, 0, false, true},
        {CHECKS, "SAFE_CHECK", 3, 1, false, true},
        {CHECKS, "TEMPO", -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weight) + " " + std::to_string(c.index));
        std::vector<const WeightInfo*> infos = {findWeight(c.weight)};
        if (!infos[0])
            infos = {findWeight(c.weight + std::string("_MG")), findWeight(c.weight + std::string("_EG"))};
        EvalWeights set = BUILTIN_WEIGHTS;
        for (const WeightInfo* info : infos) {
            ASSERT_NE(info, nullptr);
            for (int v = 0; v < weightValueCount(info->shape); ++v)
                if (c.index < 0 || v == c.index) weightValues(set, *info)[v] = V;
        }
        deriveTables(set);
        for (const bool mirrored : {false, true}) {
            const std::string fen = mirrored ? mirrorFen(c.fen) : c.fen;
            SCOPED_TRACE(fen);
            const int builtIn = evaluateUnder(BUILTIN_WEIGHTS, fen);
            const int with = evaluateUnder(set, fen);
            const int expected =
                (mirrored ? -1 : 1) * (c.endgameOnly   ? c.count * (GAMEPHASE_MAX - evaluator->gamePhase)
                                       : c.midgameOnly ? c.count * evaluator->gamePhase
                                                       : V * c.count);
            EXPECT_EQ(with - builtIn, expected);
            EXPECT_GT(evaluator->gamePhase, 0) << "no pawn ending";

            // The built-in set's trace names the values, and its formula gives the other set's score.
            useWeights(BUILTIN_WEIGHTS);
            evaluator->initMaterial();
            const TracedScore traced = evaluator->trace();
            EXPECT_EQ(traceValue(traced, set), with);
            std::ostringstream line;
            writeTrace(line, traced);
            const WeightInfo* info = infos[0];
            const std::string name =
                std::string(info->name) +
                (weightValueCount(info->shape) == 1 ? "" : "[" + std::to_string(std::max(c.index, 0)) + "]");
            if (c.count != 0) {
                EXPECT_NE(line.str().find(" " + name + "="), std::string::npos) << line.str();
            }
        }
    }
}

// Built in, the terms add nothing and cost nothing: the set flags none of them, and a set that gives
// one a value flags it.
TEST(ThreatWeights, OnlyASetThatGivesThemValuesScoresThem) {
    EXPECT_FALSE(BUILTIN_WEIGHTS.threatsScored);
    EXPECT_FALSE(BUILTIN_WEIGHTS.passerKingsScored);
    EvalWeights set = BUILTIN_WEIGHTS;
    set.threatByMinorEg[4] = -1;
    deriveTables(set);
    EXPECT_TRUE(set.threatsScored);
    EXPECT_FALSE(set.passerKingsScored);
    set = BUILTIN_WEIGHTS;
    set.passerOwnKingDistance = 3;
    deriveTables(set);
    EXPECT_FALSE(set.threatsScored);
    EXPECT_TRUE(set.passerKingsScored);
    set = BUILTIN_WEIGHTS;
    set.safeCheck[3] = 5;
    deriveTables(set);
    EXPECT_TRUE(set.threatsScored);
}

} // namespace
