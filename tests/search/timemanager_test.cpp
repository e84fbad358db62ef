// The time of one move from the clocks of both protocols: the allotment's figures, the cap at what
// the clock holds (the increment comes only after the move), UCI's go read in, and the clock a move
// is charged.
#include "search/timemanager.h"

#include <gtest/gtest.h>

#include "core/types.h"
#include "strong_profile.h"

namespace {

// A control and a clock in microseconds, and the bounds the allotment must keep (equal bounds: the
// exact figure).
struct Case {
    const char* name;
    bool fixed;
    std::int64_t timePerMove, clock, increment;
    std::uint32_t movesPerSession, movesPlayed;
    std::int64_t overhead;
    std::int64_t limitLow, limitHigh, extraLow, extraHigh;
};

void expectAllotment(TimeManager& time, const Case& c) {
    SCOPED_TRACE(c.name);
    time.fixedTimePerMove = c.fixed;
    time.timePerMove = c.timePerMove;
    time.clocks[BLACK] = c.clock;
    time.clocks[WHITE] = 123; // the opponent's clock plays no part
    time.increment = c.increment;
    time.movesPerSession = c.movesPerSession;
    time.movesPlayed = c.movesPlayed;
    time.moveOverhead = c.overhead;
    const Allotment a = time.allot(BLACK);
    EXPECT_GE(a.limit, c.limitLow);
    EXPECT_LE(a.limit, c.limitHigh);
    EXPECT_GE(a.extra, c.extraLow);
    EXPECT_LE(a.extra, c.extraHigh);
    EXPECT_GE(a.limit, 1);
    // Whatever the control, a move that is not at a fixed time never asks for more than the clock
    // holds after the overhead.
    if (!c.fixed && c.clock - c.overhead > 1) {
        EXPECT_LT(a.limit + a.extra, c.clock - c.overhead);
        EXPECT_LE(a.soft, a.limit + a.extra);
    }
}

} // namespace

TEST(TimeManager, AllotmentFollowsTheClocksAndTheControl) {
    const std::int64_t X = 1LL << 62; // no bound
    const Case cases[] = {
        {"5 minutes, whole game", false, 0, 300000000, 0, 0, 0, 0, 7317073, 7317073, 14634146, 14634146},
        {"33 minutes: no extra time above 2^30", false, 0, 2000000000, 0, 0, 0, 0, 48780487, 48780487, 0, 0},
        {"40 moves, 12 played", false, 0, 400000000, 0, 40, 12, 0, 13793103, 13793103, 27586206, 27586206},
        {"last move of the session", false, 0, 10000000, 1000000, 40, 39, 0, 5400000, 5400000, 0, 0},
        {"2 s + 1 s", false, 0, 2000000, 1000000, 0, 0, 0, 924390, 924390, 75610, 75610},
        {"negative clock", false, 0, -5, 0, 0, 0, 0, 1, 1, 0, 0},
        {"absurd clock", false, 0, (std::int64_t(1) << 62) + 1, 0, 0, 0, 0, 1, 1, 0, 0},
        {"empty clock", false, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
        {"fixed 5 s", true, 5000000, 0, 0, 0, 0, 0, 4500000, 4500000, 0, 0},
        {"fixed 1 microsecond", true, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0},
        // A move overhead comes off the limit (never below 1); the extra time stays what it was.
        {"5 minutes, 100 ms overhead", false, 0, 300000000, 0, 0, 0, 100000, 7217073, 7217073, 14634146,
         14634146},
        {"15 s + 0.15 s nearly out, 50 ms overhead", false, 0, 400000, 150000, 0, 0, 50000, 91097, 91097,
         58903, 58903},
        {"fixed 1 s, 300 ms overhead", true, 1000000, 0, 0, 0, 0, 300000, 600000, 600000, 0, 0},
        {"fixed 1 s, overhead above it", true, 1000000, 0, 0, 0, 0, 1000000, 1, 1, 0, 0},
        // Less on the clock than the increment: the move still has to be made on the clock.
        {"increment larger than the clock", false, 0, 500000, 1000000, 0, 0, 0, 250000, 499999, 0, X},
        {"0.1 s left, 1 s increment", false, 0, 100000, 1000000, 0, 0, 0, 50000, 99999, 0, X},
        {"0.1 s left, 1 s increment, 100 ms overhead", false, 0, 100000, 1000000, 0, 0, 100000, 1, 1, 0, 0},
        {"50 ms left, 100 ms increment", false, 0, 50000, 100000, 0, 0, 0, 10000, 49999, 0, X},
        {"last move of the session, 1 s left", false, 0, 1000000, 2000000, 40, 39, 0, 500000, 999999, 0, X},
        {"overhead above the clock", false, 0, 1000000, 0, 0, 0, 10000000, 1, 1, 0, 0},
    };
    TimeManager time;
    for (const Case& c : cases)
        expectAllotment(time, c);
}

// The strong profile's soft and hard limits keep within the clock as well.
TEST(TimeManager, SoftAndHardLimitsKeepWithinTheClock) {
    StrongProfile strong;
    const std::int64_t X = 1LL << 62;
    const Case cases[] = {
        // Hard at 2.5 times the allotment, within the allotment and its extra time.
        {"5 minutes", false, 0, 300000000, 0, 0, 0, 0, 18292682, 18292682, 3658537, 3658537},
        {"0.1 s left, 1 s increment", false, 0, 100000, 1000000, 0, 0, 0, 50000, 99999, 0, X},
        {"0.2 s left, 2 s increment, 50 ms overhead", false, 0, 200000, 2000000, 0, 0, 50000, 50000, 149999,
         0, X},
    };
    TimeManager time;
    for (const Case& c : cases)
        expectAllotment(time, c);
    time.clocks[WHITE] = 300000000;
    time.increment = 0;
    time.movesPerSession = 0;
    time.moveOverhead = 0;
    EXPECT_EQ(time.allot(WHITE).soft, 7317073);
}

// UCI's go: the mover's clock is read in as a control of its own, movestogo 0 is none, a move time
// bounds the clock's allotment and stands alone without a clock, and infinite has no limit.
TEST(TimeManager, UciGoReadsTheMoversClock) {
    struct GoCase {
        const char* name;
        UciGoTime go; // milliseconds
        std::int64_t overhead;
        std::int64_t limitLow, limitHigh, extraLow, extraHigh;
    };
    const GoCase cases[] = {
        {"5 minutes", {true, 300000, 1000, 0, 0, false, 0, false}, 0, 7317073, 7317073, 14634146, 14634146},
        {"20 s, movestogo 0 is none",
         {true, 20000, 20000, 0, 0, false, 0, false},
         0,
         487804,
         487804,
         975608,
         975608},
        {"20 s, movestogo 1", {true, 20000, 20000, 0, 1, false, 0, false}, 0, 10000000, 10000000, 0, 0},
        {"20 s, movestogo 9",
         {true, 20000, 20000, 0, 9, false, 0, false},
         0,
         2000000,
         2000000,
         4000000,
         4000000},
        {"0.1 s + 1 s", {true, 100, 100, 1000, 0, false, 0, false}, 0, 50000, 99999, 0, 99999},
        {"0.1 s + 1 s, 100 ms overhead", {true, 100, 100, 1000, 0, false, 0, false}, 100000, 1, 1, 0, 0},
        {"50 ms + 100 ms", {true, 50, 50, 100, 0, false, 0, false}, 0, 10000, 49999, 0, 49999},
        {"movetime alone", {false, 0, 0, 0, 0, true, 1000, false}, 0, 1000000, 1000000, 0, 0},
        {"movetime less the overhead", {false, 0, 0, 0, 0, true, 1000, false}, 300000, 700000, 700000, 0, 0},
        {"movetime below the clock's", {true, 60000, 60000, 0, 1, true, 100, false}, 0, 100000, 100000, 0, 0},
        {"clock below the movetime",
         {true, 4100, 4100, 0, 0, true, 5000, false},
         0,
         100000,
         100000,
         200000,
         200000},
        {"infinite", {true, 60000, 60000, 0, 0, true, 100, true}, 0, 0, 0, 0, 0},
        {"no time at all", {false, 0, 0, 0, 0, false, 0, false}, 0, 0, 0, 0, 0},
    };
    for (const GoCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimeManager time;
        time.moveOverhead = c.overhead;
        time.movesPlayed = 7;
        const Allotment a = time.readUciGo(WHITE, c.go);
        EXPECT_GE(a.limit, c.limitLow);
        EXPECT_LE(a.limit, c.limitHigh);
        EXPECT_GE(a.extra, c.extraLow);
        EXPECT_LE(a.extra, c.extraHigh);
        if (c.go.hasClock) {
            EXPECT_EQ(time.clocks[WHITE].load(), c.go.clock * 1000);
            EXPECT_EQ(time.clocks[BLACK].load(), c.go.opponentClock * 1000);
            EXPECT_EQ(time.movesPerSession.load(), std::uint32_t(c.go.movesToGo));
            EXPECT_EQ(time.movesPlayed.load(), 0u);
            if (c.go.clock * 1000 > c.overhead) {
                EXPECT_LT(a.limit + a.extra, c.go.clock * 1000 - c.overhead);
            }
        }
    }
}

// xboard's level sets both clocks; a move is charged its time and the overhead, gets the increment,
// and the base time when it ends a session.
TEST(TimeManager, LevelAndChargedMoves) {
    TimeManager time;
    time.moveOverhead = 20000;
    time.setFixedTime(5000000);
    time.setLevel(2, 60000000, 500000);
    EXPECT_FALSE(time.fixedTimePerMove.load());
    EXPECT_EQ(time.clocks[WHITE].load(), 60000000);
    EXPECT_EQ(time.clocks[BLACK].load(), 60000000);
    time.chargeMove(WHITE, 1000000);
    EXPECT_EQ(time.clocks[WHITE].load(), 60000000 + 500000 - 1000000 - 20000);
    time.chargeMove(WHITE, 1000000);
    EXPECT_EQ(time.clocks[WHITE].load(), 2 * (500000 - 1000000 - 20000) + 2 * 60000000);
    EXPECT_EQ(time.clocks[BLACK].load(), 60000000);
    EXPECT_EQ(time.movesPlayed.load(), 2u);
    time.restartClocks();
    EXPECT_EQ(time.movesPlayed.load(), 0u);
    EXPECT_EQ(time.clocks[WHITE].load(), 60000000);
}
