// The search's numbers as data: every constant of the search and of the time allotment has a name,
// so that a parameter file can change it, a tuner can vary it and a profile can switch techniques on.
// The built-in values are the engine's classic search; a technique whose switch or margin is 0 is off.
// Depths are in sixteenths of a ply, scores in centipawns.
#pragma once

#include <cstddef>

struct SearchParams {
    // Null move: tried from this depth on, searched this much shallower.
    int nullMoveMinDepth = 32;
    int nullMoveReduction = 64;
    // Futility pruning of quiet moves up to this depth, with this margin per ply.
    int futilityMaxDepth = 79;
    int futilityMarginPerPly = 150;
    // Late move reductions from the history counters: from this depth, after this many legal moves,
    // r = (tried * lmrTriedScale + lmrBase) * (firstSuccess + lmrOffset) /
    //     ((firstTried + lmrOffset) * (success + lmrOffset) + 1).
    int lmrMinDepth = 32;
    int lmrMinLegalMoves = 4;
    int lmrTriedScale = 8;
    int lmrBase = 800;
    int lmrOffset = 100;
    // Extensions.
    int checkExtension = 16;
    int pvExtension = 2;
    // Aspiration windows at the root: the first width, then the widths after one and two failures.
    int aspirationWidth = 20;
    int aspirationWidth2 = 150;
    // The allotment: the clock less the increment shared over this many moves, plus this share (in
    // thousandths) of the increment.
    int timeMovesToGo = 41;
    int timeIncrementPermille = 900;
};

// The set the search reads; the built-in one until a parameter file or a profile replaces it.
extern SearchParams searchParams;
extern const SearchParams BUILTIN_SEARCH_PARAMS;

struct SearchParamInfo {
    const char* name;
    std::size_t offset; // of the value in SearchParams
    int min, max;       // the sane range, both ends included
};

extern const SearchParamInfo SEARCH_PARAM_LIST[];
extern const int SEARCH_PARAM_LIST_SIZE;

inline int& searchParamValue(SearchParams& set, const SearchParamInfo& info) {
    return *reinterpret_cast<int*>(reinterpret_cast<char*>(&set) + info.offset);
}
