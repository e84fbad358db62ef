// Playing at a chosen rating. A weaker setting searches fewer nodes and finds several best lines at
// the root; it then plays one of them, chosen with a random push that favours the better ones and
// grows as the rating falls, so that its mistakes are the plausible slips of a weaker player rather
// than blunders of a strong one. The random numbers come from the seed and the position (its key
// and game ply): the same moves from the same start give the same game.
//
// When the node budget is spent long before the time allotment, the answer waits until a share of
// the allotment has passed, so that the engine neither replies instantly nor thinks long over a
// weak move.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "search/multipv.h"

class Searcher;

constexpr int STRENGTH_ELO_MIN = 1320;
constexpr int STRENGTH_ELO_MAX = 2400;
constexpr int STRENGTH_ELO_DEFAULT = 1800;

// What one rating means to the search.
class StrengthLevel {
  public:
    std::uint64_t nodes = 0; // main and quiescence nodes per move
    int lines = 1;           // root lines to choose from
    // Chance in thousandths that a move chooses from one line more: a level between two rows of
    // the calibration table with different lines takes the extra line on that share of its moves.
    int extraLinePermille = 0;
    // Centipawns of the random push each line gets: a line this far below the best one or more is
    // never chosen, and the closer a line is to the best, the likelier it wins.
    int spread = 0;
};

// The level of a rating (clamped to STRENGTH_ELO_MIN..STRENGTH_ELO_MAX), interpolated between the
// rows of the calibration table.
StrengthLevel strengthLevel(int elo);

// The strength limit as the front ends set it. The front ends write it only while no search runs.
class StrengthLimit {
  public:
    bool enabled = false;
    int elo = STRENGTH_ELO_DEFAULT;
    std::uint64_t seed = 0;
    // Share of the time allotment, in percent, a move takes at least (when the clock allows).
    int thinkPercent = 40;
    RootLines lines; // the searcher's lines while the limit is on

    // A random number for a position: the same seed, key and ply give the same number.
    std::uint64_t random(std::uint64_t key, int ply) const;

    // The line to play among the last finished iteration's lines (-1 when there are none): of the
    // first level.lines ones, the one whose score plus a random push below level.spread is highest.
    int choose(const StrengthLevel& level, std::uint64_t key, int ply) const;
    // The lines a move in the position chooses from: level.lines, one more on level.extraLinePermille
    // of the positions.
    int linesFor(const StrengthLevel& level, std::uint64_t key, int ply) const;
};

// One limited search on a searcher: the constructor sets the node budget and the lines (keeping
// the lines a front end asked for if it wants more), the destructor puts the searcher's own back.
// With `limit` null or off, it changes nothing.
class StrengthSearch {
  public:
    StrengthSearch(StrengthLimit* limit, Searcher& searcher);
    ~StrengthSearch();
    StrengthSearch(const StrengthSearch&) = delete;
    StrengthSearch& operator=(const StrengthSearch&) = delete;

    bool active() const { return limit != nullptr; }
    // After the search: the chosen move, with its line made the searcher's principal variation (the
    // expected reply is its second move when the line is whole). timed: the search had a time
    // limit, and the answer waits until limit->thinkPercent of it has passed since the search
    // started, unless interrupted() turns true (polled every millisecond).
    Move finish(bool timed, bool (*interrupted)(void*), void* context);

  private:
    StrengthLimit* limit = nullptr;
    Searcher& searcher;
    StrengthLevel level;
    RootLines* savedLines = nullptr;
    std::uint64_t savedNodeLimit = 0;
    std::uint64_t savedMaskCap = 0;
};
