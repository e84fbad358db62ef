// The correction history: the evaluation moves towards what searches of positions with the same pawns
// and side to move found, within its bound, by the parameter set's share; nothing else shares it.
#include <gtest/gtest.h>

#include "search/search_test_fixture.h"
#include "search/searchparams.h"
#include "search/strong_profile.h"

#include <memory>

namespace {
struct Percent { // the share in force while the object lives
    explicit Percent(int percent) { searchParams.correctionHistoryPercent = percent; }
    ~Percent() { searchParams.correctionHistoryPercent = BUILTIN_SEARCH_PARAMS.correctionHistoryPercent; }
};
} // namespace

TEST(CorrectionHistory, LearnsTheErrorOfItsPawnsAndSideWithinTheBound) {
    struct Case {
        const char* what;
        int foundOff; // what every search found the evaluation off by, in centipawns
        int plies;
        int searches;
        int percent;
        int low, high; // the correction that results
    };
    const Case cases[] = {
        {"one shallow search moves it little", 30, 1, 1, 100, 0, 0},
        {"many deep searches reach the error", 30, 20, 300, 100, 29, 30},
        {"and the other way", -30, 20, 300, 100, -30, -29},
        {"an error past the bound stops at it", 500, 20, 300, 100, 63, 64},
        {"half the share, half the correction", 30, 20, 300, 50, 14, 15},
        {"at 0 the evaluation stays", 30, 20, 300, 0, 0, 0},
    };
    SearchEngine& e = engine();
    for (const Case& c : cases) {
        e.set("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        Percent share(c.percent);
        Searcher& s = e.searcher;
        const int raw = s.staticScore();
        for (int k = 0; k < c.searches; k++)
            s.updateCorrection(raw, raw + c.foundOff, c.plies);
        const int correction = s.correctedEval(raw) - raw;
        EXPECT_GE(correction, c.low) << c.what;
        EXPECT_LE(correction, c.high) << c.what;

        // The same pawns with Black to move, and other pawns with White to move, learnt nothing.
        Percent full(100);
        e.play("f1c4");
        EXPECT_EQ(s.correctedEval(raw), raw) << c.what << ": the other side";
        e.play("g8f6");
        e.play("d2d3");
        e.play("f8c5");
        EXPECT_EQ(s.correctedEval(raw), raw) << c.what << ": other pawns";
    }
}

// The strong search learns; the design's has no correction history, whatever the share.
TEST(CorrectionHistory, OnlyTheStrongSearchLearns) {
    SearchEngine& e = engine();
    for (const bool strong : {false, true}) {
        std::unique_ptr<StrongProfile> profile(strong ? new StrongProfile : nullptr);
        e.set("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        Percent share(100);
        e.think(6);
        int learnt = 0;
        for (int i = 0; i < 2 * CORRECTION_SIZE; i++)
            learnt += e.searcher.histories.correction[i] != 0;
        EXPECT_EQ(learnt > 0, strong) << strong;
    }
}
