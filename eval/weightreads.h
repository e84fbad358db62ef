// How the evaluation reads its weights. The evaluation is written once, over a policy P that gives
// its score type and every read of a weight value: PlainWeights computes plain numbers (a set
// compiled in, or the active set read from memory); TracedWeights (eval/trace.h) computes the
// same score as a formula of the weight values it multiplies.
//
// A term of the evaluation reads each weight value through the policy: P::value for a value of
// the set, P::tapered for a tapered pair (the plain policy takes it ready from the set's tables by
// phase), P::byType for a table by piece, P::knightPlacement for the knights' table by square.
// P::MAY_SCORE_THREATS and P::scoresThreats (and the same for the passers' kings) say whether the
// terms added later are computed at all.
#pragma once

#include <cstdint>

#include "eval/compiledweights.h"
#include "eval/pawns.h"
#include "eval/weights.h"

template <WeightSet SET> struct PlainWeights {
    using Score = int;
    // The pawn hash table and the shelter cache keep plain scores.
    static constexpr bool CACHED = true;
    static constexpr bool COMPILED = SET != WeightSet::LOADED;

    // A compiled-in set is a constant the compiler folds into the code (weights of 0 drop their
    // terms); a loaded set is read from activeWeights.
    static const EvalWeights& weights() {
        if constexpr (COMPILED)
            return compiledWeights<SET>();
        else
            return activeWeights;
    }
    static int value(const int& v) { return v; }
    // The threat terms and the kings' distances from the passed pawns cost time even when their
    // weights are 0: a compiled-in set leaves them out of the code while its weights are 0, a
    // loaded set skips them by its flags.
    static constexpr bool MAY_SCORE_THREATS = [] {
        if constexpr (COMPILED)
            return compiledWeights<SET>().threatsScored != 0;
        else
            return true;
    }();
    static constexpr bool MAY_SCORE_PASSER_KINGS = [] {
        if constexpr (COMPILED)
            return compiledWeights<SET>().passerKingsScored != 0;
        else
            return true;
    }();
    static bool scoresThreats(const EvalWeights& ws) { return ws.threatsScored; }
    static bool scoresPasserKings(const EvalWeights& ws) { return ws.passerKingsScored; }
    // A pair tapered for the phase: `tapered` is its entry in the set's tables by phase.
    static int tapered(int tapered, const int&, const int&, int) { return tapered; }
    static int tapered(int tapered, const Weight&, int) { return tapered; }
    // An entry of a table by piece type code, derived from a table of the four listed pieces.
    static int byType(const int (&table)[8], const int (&)[4], int type) { return table[type]; }
    // The knights' placement on a square, derived from the knightDistance value.
    static int knightPlacement(const int (&table)[2][64], const int&, int colour, int square) {
        return table[colour][square];
    }
    // The score as the pawn hash table keeps it (16 bits), and its number.
    static int narrow16(int score) { return std::int16_t(score); }
    static int number(int score) { return score; }
};

// The place of a piece type code among the listed pieces (knight, bishop, rook, queen).
constexpr int listedIndex(int type) {
    for (int i = 0; i < 4; ++i)
        if (WEIGHT_LISTED_TYPES[i] == type) return i;
    return 0;
}

// Sum of a rank-indexed table of values over the relative ranks of a set of pawns.
template <class P> typename P::Score sumByRelativeRank(int colour, Bitboard pawns, const int (&table)[8]) {
    typename P::Score sum{};
    for (; pawns; pawns &= pawns - 1)
        sum += P::value(table[relativeRank(colour, __builtin_ctzll(pawns))]);
    return sum;
}
