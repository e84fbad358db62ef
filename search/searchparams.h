// The search's numbers as data: every constant of the search and of the time allotment has a name,
// so that a parameter file can change it, a tuner can vary it and a profile can switch techniques on.
// The built-in values are the engine's classic search; a technique whose switch or margin is 0 is off.
// Depths are in sixteenths of a ply, scores in centipawns.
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

    // Everything below is off at 0: the classic search above is then unchanged.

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
    // Null move conditions and reduction: with nullMoveEvalGate, only where the static evaluation
    // reaches beta and never at PV nodes; the reduction grows by depth / nullMoveDepthDivisor and by a
    // ply per nullMoveEvalDivisor of evaluation over beta (at most three plies).
    int nullMoveEvalGate = 0;
    int nullMoveDepthDivisor = 0;
    int nullMoveEvalDivisor = 0;
    // Late move pruning: up to lmpMaxDepth, at nodes neither PV nor in check, the quiet moves after
    // (lmpBase + plies^2) / 2 legal moves (twice that when improving) are not searched.
    int lmpMaxDepth = 0;
    int lmpBase = 0;
    // Logarithmic late move reductions: r = lmrLogBase / 100 + ln(plies) ln(moves) * 100 /
    // lmrLogDivisor plies, a ply more when not improving, a ply less at PV nodes, plus
    // lmrHistoryPercent of the history counters' own reduction (taken up to four plies).
    int lmrLogBase = 0;
    int lmrLogDivisor = 0;
    int lmrHistoryPercent = 0;
    // Exchange pruning up to seeMaxDepth at nodes not in check: quiet moves losing more than
    // seeQuietMargin per ply squared, captures losing more than seeCaptureMargin per ply.
    int seeMaxDepth = 0;
    int seeQuietMargin = 0;
    int seeCaptureMargin = 0;
    // Counter moves: at 1, the quiet move that last refuted the opponent's move (by its squares) is
    // tried after the killers.
    int counterMoves = 0;
    // The table's score as the static evaluation: at 1, a stored score whose bound says the position
    // is worth more (lower bound) or less (upper bound) than its static evaluation replaces it for
    // the pruning rules.
    int ttEval = 0;
    // Quiet move histories with gravity: at 1, quiet moves are ordered by a history of their own
    // squares and the continuation histories of the last two plies (the opponent's move before and
    // the side's own one before that, by piece and destination), each raised on a cutoff by the move
    // that made it and lowered for the quiet moves tried before, rather than by the success ratio.
    int contHistory = 0;
    // With lmrQuietHistoryDivisor, a late quiet move's reduction falls by a ply for each
    // lmrQuietHistoryDivisor of its gravity history score (and rises as much for a score below 0).
    int lmrQuietHistoryDivisor = 0;
    // Singular extensions: from singularMinDepth, a hash move whose stored lower bound is at most
    // three plies shallower than the node is searched a ply deeper when a search of the other moves
    // at half the depth stays below that bound less singularMarginPerPly per ply; when even that
    // lowered bound reaches beta, the node returns it (several moves refute the line).
    int singularMinDepth = 0;
    int singularMarginPerPly = 0;
    // Correction history: the static evaluation is moved by this share (in percent) of what the
    // searches of earlier positions with the side's pawn structure found it to be off by.
    int correctionHistoryPercent = 0;
    // Internal iterative reduction: from iirMinDepth, a node the table offers no move for (and so
    // likely one never searched this deep) is searched a ply shallower.
    int iirMinDepth = 0;
    // History pruning (with the gravity histories): up to historyPruningMaxDepth, at nodes neither PV
    // nor in check, a late quiet move whose history score lies below -historyPruningMargin per ply
    // is not searched.
    int historyPruningMaxDepth = 0;
    int historyPruningMargin = 0;
    // Delta pruning in the quiescence search: the captures whose exchange value, with this margin on
    // top, cannot lift the stand pat to the best score so far are not tried.
    int qsDeltaMargin = 0;
    // At 1 the quiescence search stores its scores in the table as well (at depth 0), with the
    // capture that gave them; at 0 it only reads the table.
    int qsTableStore = 0;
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
