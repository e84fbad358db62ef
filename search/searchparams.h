// The search's numbers as data: every constant of the search and of the time allotment has a name,
// so that a parameter file can change it and a tuner can vary it. The built-in values are the
// design's search; strongSearch chooses the strong profile's node functions instead, whose numbers
// follow. Depths are in sixteenths of a ply, scores in centipawns.
#pragma once

#include <cstddef>
#include <string>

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

    // At 1 the strong profile's node functions search, in which every technique is on (at 0 the
    // design's). The soft and hard time limits after it are off at 0 and hold for either search; the
    // numbers after them are the strong search's, of which the design's reads none.
    int strongSearch = 0;

    // Soft and hard time limits: with timeSoftPermille, no iteration starts past that share (in
    // thousandths) of the allotment, and the search is cut off at timeHardPermille of it (at most
    // the allotment plus its extra time; 0: the allotment). The soft share is scaled up or down by
    // the best move's stability (timeStabilityPermille: the change for an unsettled or a settled
    // best move) and by its share of the iteration's nodes (timeNodeSharePermille: the change for
    // a share of none or of all).
    int timeSoftPermille = 0;
    int timeHardPermille = 0;
    int timeStabilityPermille = 0;
    int timeNodeSharePermille = 0;
    // Reverse futility pruning: a node that is neither a PV node nor in check, up to rfpMaxDepth,
    // returns beta when its static evaluation less rfpMarginPerPly per ply (one ply less when the
    // side's evaluation improves on two plies ago) reaches beta.
    int rfpMaxDepth = 0;
    int rfpMarginPerPly = 0;
    // The null move's reduction grows by depth / nullMoveDepthDivisor and by a ply per
    // nullMoveEvalDivisor of evaluation over beta (at most three plies); 0: no such growth.
    int nullMoveDepthDivisor = 0;
    int nullMoveEvalDivisor = 0;
    // Late move pruning: up to lmpMaxDepth, at nodes neither PV nor in check, the quiet moves after
    // (lmpBase + plies^2) / 2 legal moves (twice that when improving) are not searched.
    int lmpMaxDepth = 0;
    int lmpBase = 0;
    // Logarithmic late move reductions: r = lmrLogBase / 100 + ln(plies) ln(moves) * 100 /
    // lmrLogDivisor plies, a ply more when not improving, a ply less at PV nodes.
    int lmrLogBase = 0;
    int lmrLogDivisor = 0;
    // Exchange pruning up to seeMaxDepth at nodes not in check: quiet moves losing more than
    // seeQuietMargin per ply squared.
    int seeMaxDepth = 0;
    int seeQuietMargin = 0;
    // With lmrQuietHistoryDivisor (not 0), a late quiet move's reduction falls by a ply for each
    // lmrQuietHistoryDivisor of its gravity history score (and rises as much for a score below 0).
    int lmrQuietHistoryDivisor = 0;
    // Correction history: the static evaluation is moved by this share (in percent) of what the
    // searches of earlier positions with the side's pawn structure found it to be off by.
    int correctionHistoryPercent = 0;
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
// Names a file may still give, read and ignored (their offsets mean nothing).
extern const SearchParamInfo RETIRED_SEARCH_PARAM_LIST[];
extern const int RETIRED_SEARCH_PARAM_LIST_SIZE;

inline int& searchParamValue(SearchParams& set, const SearchParamInfo& info) {
    return *reinterpret_cast<int*>(reinterpret_cast<char*>(&set) + info.offset);
}
