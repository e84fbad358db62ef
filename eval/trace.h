// The evaluation as a formula of the weight values, for fitting the weights outside the program.
// Evaluator::trace() runs the evaluation with TracedScore in place of int: every weight value it
// reads becomes a term, and the arithmetic the evaluation does on its terms builds the formula
//
//   score = sum over groups of multiplier x trunc(sum of coefficient x value / divisor)
//
// with the truncating divisions where the evaluation makes them (a pair tapered by the phase, the
// pawn structure, each king's safety, each knight's placement). Computed with the weight values of
// any set, the formula gives that set's evaluation exactly.
#pragma once

#include <iosfwd>
#include <vector>

#include "eval/weights.h"

// A weight value, by its place among the ints of EvalWeights, times a coefficient.
struct TraceTerm {
    int index;
    int coefficient;
};

struct TraceGroup {
    int multiplier;
    int divisor;
    std::vector<TraceTerm> terms;
};

class TracedScore {
  public:
    int value = 0;                  // the score itself, under the set the evaluation read
    std::vector<TraceTerm> terms;   // summed as they are
    std::vector<TraceGroup> groups; // each summed, divided and multiplied first

    TracedScore() = default;
    // A number that is no weight's: only what a cache held, which the traced evaluation never reads.
    explicit TracedScore(int constant) : value(constant) {}
    // One weight value of activeWeights.
    static TracedScore weight(const int& v);

    TracedScore& operator+=(const TracedScore& other);
    TracedScore& operator-=(const TracedScore& other);
    TracedScore& operator*=(int factor);
    TracedScore operator-() const;
};

TracedScore operator+(TracedScore a, const TracedScore& b);
TracedScore operator-(TracedScore a, const TracedScore& b);
TracedScore operator*(TracedScore a, int factor);
TracedScore operator*(int factor, TracedScore a);
// Truncating division of a sum of terms (the evaluation divides no sum that holds groups).
TracedScore operator/(const TracedScore& a, int divisor);

// The policy of the traced evaluation (see eval/weightreads.h): it reads activeWeights and no cache.
struct TracedWeights {
    using Score = TracedScore;
    static constexpr bool CACHED = false;

    static const EvalWeights& weights() { return activeWeights; }
    // Every term is traced, those of weights at 0 too: the formula holds for any set.
    static constexpr bool MAY_SCORE_THREATS = true;
    static constexpr bool MAY_SCORE_PASSER_KINGS = true;
    static bool scoresThreats(const EvalWeights&) { return true; }
    static bool scoresPasserKings(const EvalWeights&) { return true; }
    static TracedScore value(const int& v) { return TracedScore::weight(v); }
    static TracedScore tapered(int, const int& mg, const int& eg, int phase) {
        return (value(mg) * phase + value(eg) * (GAMEPHASE_MAX - phase)) / GAMEPHASE_MAX;
    }
    static TracedScore tapered(int t, const Weight& w, int phase) { return tapered(t, w.mg, w.eg, phase); }
    static TracedScore byType(const int (&)[8], const int (&listed)[4], int type);
    static TracedScore knightPlacement(const int (&)[2][64], const int& distanceWeight, int colour,
                                       int square) {
        return value(distanceWeight) * knightSquareDistance(colour, square);
    }
    static TracedScore narrow16(TracedScore score);
    static int number(const TracedScore& score) { return score.value; }
};

// The value of the formula for a set of weights.
int traceValue(const TracedScore& score, const EvalWeights& weights);

// Writes the formula as one line: every group as a word "*M/D" (multiplier M, divisor D), then one
// word NAME=C per term, C the coefficient and NAME the value: the weight's name as the weights
// listing gives it, with the value's place among the weight's values in brackets where it has more
// than one ("BISHOP_PAIR[1]" the endgame value, "PIECE_VALUES_MG[1]" the knight's, "KING_ATTACKERS"). The
// terms summed as they are come first, as a group "*1/1"; groups of equal terms and divisor are merged, and
// terms of coefficient 0, groups of multiplier 0 and values no name stands for (always 0) are left out. A
// score without terms (a draw by the rules) is an empty line.
void writeTrace(std::ostream& out, const TracedScore& score);
