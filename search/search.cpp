// Principal variation search: negamax alpha-beta with a transposition table, null move, futility
// pruning, late move reductions from the history counters, check and PV extensions, tablebase
// probes and a triangular table of principal variations.
#include <algorithm>

#include "core/board.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "knowledge/tablebase.h"
#include "search/pvtable.h"
#include "search/searcher.h"
#include "search/searchparams.h"

// No evaluation of a loaded weight set reads as a mate.
static_assert(MAX_LOADED_EVALUATION < MATE_THRESHOLD);

namespace {
constexpr int ONE_PLY = 16;
constexpr std::uint64_t HISTORY_AGING_MASK = 0xFFFF;

// The side has a bishop, rook or queen (knights and pawns do not count for the null move).
bool hasSliders(const Board& b, int side) {
    const Bitboard* own = b.bitboards + 8 * side;
    return (own[BISHOP] | own[ROOK] | own[QUEEN]) != 0;
}
} // namespace

bool Searcher::probeTablebaseInSearch(int* score) {
    tablebase->resetStatistics();
    if (!tablebase->probe(*board, *score, true)) return false;
    tbHits++;
    if (tablebase->lastProbesReadDisk()) {
        // A probe that went to the disk may have been slow: look at the clock at once.
        if (timeUp.load(std::memory_order_relaxed))
            aborted.store(true, std::memory_order_relaxed);
        else
            checkTimeout();
    }
    return true;
}

int Searcher::search(int alpha, int beta, int depth, Move* bestMove, bool cutNode) {
    Board& b = *board;
    const int p = b.ply;
    // A search started below the recorded root (a direct call after the position was changed)
    // takes its own position as the root, so the principal-variation rows stay in range. Which rows
    // the old root's lines went to is not known then: the next search clears them all.
    if (p < rootPly) {
        pvRowsWritten = MAX_SEARCH_PLY;
        rootPly = p;
    }
    const int h = p - rootPly;
    const int side = b.sideToMove;
    const SearchParams& sp = searchParams;

    if (p > maxPly) maxPly = p;

    // Fifty-move rule.
    const int c = b.halfmoveClock;
    if (c >= 100) return 0;

    // The game histories and the per-ply rows end here: the position is scored as it stands.
    if (!b.canMakeMove() || h >= MAX_SEARCH_PLY - 2) return staticScore();

    // Repetition: on the search path (or the root) once, before the root twice.
    if (c >= 8 || (c >= 4 && h >= 4)) {
        const int lowest = std::max(p - c, 0);
        bool seenBeforeRoot = false;
        for (int i = p - 2; i >= lowest; i -= 2) {
            if (b.keyHistory[i] != b.key) continue;
            if (i >= rootPly || seenBeforeRoot) return 0;
            seenBeforeRoot = true;
        }
    }

    // Count the node and poll the clock.
    nodes++;
    if (pollClock()) return 0;

    // History aging.
    if ((nodes & HISTORY_AGING_MASK) == 0) {
        for (int to = 0; to < 64; to++)
            for (int from = 0; from < 64; from++) {
                historySuccess[from + 256 * to] >>= 1;
                historyTried[from + 256 * to] >>= 1;
            }
    }

    // Transposition table. A singular extension's test search (a move left out) is the same position
    // with fewer moves: the table's answers for the position are not its own.
    const Move excluded = excludedMoves[p];
    const int d = depth / ONE_PLY;
    Move hashMove = NO_MOVE;
    int hashScore = 0;
    if (excluded == NO_MOVE && getHashData(alpha, beta, d, &hashScore, &hashMove)) {
        setPvFromTable(pvTable, h, h, hashMove);
        if (bestMove) *bestMove = hashMove;
        return hashScore;
    }

    // Tablebases.
    if (tablebase && excluded == NO_MOVE && h + 2 < d &&
        popCount(~b.bitboards[EMPTY_SQUARES]) <= TABLEBASE_MAX_PIECES) {
        int tbScore;
        if (probeTablebaseInSearch(&tbScore)) return side == WHITE ? tbScore : -tbScore;
    }

    // Check extension (a position in check is always searched a full ply: its evasions are never
    // left to the quiescence search), then the quiescence search at the horizon, then the PV extension.
    const bool inCheck = b.isInCheck(side);
    if (inCheck) depth = std::max(depth + sp.checkExtension, ONE_PLY);
    // Below one ply the probe above was one at depth 0 already: out of check the quiescence search
    // goes on from its stand pat.
    if (depth <= ONE_PLY - 1) return quiescenceNotInCheck(alpha, beta, bestMove, cutNode);
    const bool pvNode = beta - alpha >= 2;
    if (pvNode) depth += sp.pvExtension;
    // Internal iterative reduction: no move from the table, so a shallower search first.
    int storeDepth = d;
    if (sp.iirMinDepth > 0 && depth >= std::max(sp.iirMinDepth, 2 * ONE_PLY) && !isRealMove(hashMove) &&
        excluded == NO_MOVE) {
        depth -= ONE_PLY;
        storeDepth = std::max(d - 1, 0);
    }

    // The static evaluation up front, when a pruning rule of the parameter set needs it, and whether
    // it improves on the side's two plies ago (taken as improving when that one is not known).
    bool evalKnown = false;
    int staticEval = 0;
    int rawEval = 0; // before the correction history
    bool improving = true;
    if ((sp.rfpMaxDepth | sp.nullMoveEvalGate | sp.lmpMaxDepth | sp.lmrLogDivisor | sp.seeMaxDepth |
         sp.correctionHistoryPercent) != 0) {
        if (inCheck) {
            nodeEvals[p] = NO_EVAL;
        } else {
            rawEval = staticScore();
            staticEval = sp.correctionHistoryPercent != 0 ? correctedEval(rawEval) : rawEval;
            evalKnown = true;
            nodeEvals[p] = staticEval;
            if (h >= 2 && nodeEvals[p - 2] != NO_EVAL) improving = staticEval > nodeEvals[p - 2];
            // A stored score that bounds the position on the far side of its evaluation is the
            // sharper estimate (mate scores stay out).
            int stored, bound;
            if (sp.ttEval != 0 && getHashBound(&stored, &bound) && std::abs(stored) < MATE_THRESHOLD &&
                (bound == BOUND_EXACT || (bound == BOUND_LOWER && stored > staticEval) ||
                 (bound == BOUND_UPPER && stored < staticEval)))
                staticEval = stored;
        }
    }
    const bool scoresNormal = beta < MATE_THRESHOLD && alpha > -MATE_THRESHOLD;

    // Reverse futility pruning.
    if (depth <= sp.rfpMaxDepth && !pvNode && evalKnown && scoresNormal && excluded == NO_MOVE &&
        staticEval - sp.rfpMarginPerPly * (depth - (improving ? ONE_PLY : 0)) / ONE_PLY >= beta)
        return beta;

    // Null move.
    if (depth >= sp.nullMoveMinDepth && !inCheck && excluded == NO_MOVE && hasSliders(b, side) &&
        (sp.nullMoveEvalGate == 0 || (!pvNode && evalKnown && staticEval >= beta))) {
        int reduction = sp.nullMoveReduction;
        if (sp.nullMoveDepthDivisor > 0) reduction += depth / sp.nullMoveDepthDivisor;
        if (sp.nullMoveEvalDivisor > 0 && evalKnown && staticEval > beta)
            reduction += ONE_PLY * std::min((staticEval - beta) / sp.nullMoveEvalDivisor, 3);
        makeNullMove();
        pvTable[h + 1][h] = NULL_MOVE;
        int s = -search(-beta, -beta + 1, std::max(depth - reduction, 0), nullptr, cutNode);
        undoNullMove();
        if (aborted.load(std::memory_order_relaxed)) return 0;
        if (s >= beta) {
            copyPvRow(pvTable, h, h + 1, h);
            clearPvRow(pvTable, h + 1, h);
            return beta;
        }
        clearPvRow(pvTable, h + 1, h);
    }

    // Singular extension: is the hash move the only good one here?
    int singularExtension = 0;
    if (sp.singularMinDepth > 0 && depth >= sp.singularMinDepth && excluded == NO_MOVE && h >= 1 &&
        isRealMove(hashMove)) {
        int stored, bound, storedDepth;
        if (getHashBound(&stored, &bound, &storedDepth) && bound != BOUND_UPPER && storedDepth >= d - 3 &&
            std::abs(stored) < MATE_THRESHOLD) {
            MoveOrder check(*this, hashMove, alpha, beta, depth, cutNode);
            if (check.isValidHashMove(hashMove)) {
                const int singularBeta = stored - sp.singularMarginPerPly * depth / ONE_PLY;
                excludedMoves[p] = hashMove;
                const int s = search(singularBeta - 1, singularBeta, (depth - ONE_PLY) / 2, nullptr, cutNode);
                excludedMoves[p] = NO_MOVE;
                if (aborted.load(std::memory_order_relaxed)) return 0;
                clearPvRow(pvTable, h, h);
                if (s < singularBeta)
                    singularExtension = ONE_PLY;
                else if (singularBeta >= beta)
                    return singularBeta;
            }
        }
    }

    // Late move pruning and exchange pruning limits of this node.
    const int plies = depth / ONE_PLY;
    const int lmpMoves = depth <= sp.lmpMaxDepth && !pvNode && !inCheck
                             ? (sp.lmpBase + plies * plies) * (improving ? 2 : 1) / 2
                             : MAX_MOVES + 1;
    const bool seePruning = depth <= sp.seeMaxDepth && !inCheck;
    const bool historyPruning =
        depth <= sp.historyPruningMaxDepth && sp.contHistory != 0 && !pvNode && !inCheck;

    // Move loop.
    const Move previous = h >= 1 ? pathMoves[p - 1] : NO_MOVE;
    const Move counter =
        sp.counterMoves != 0 && isRealMove(previous) ? counterMoves[previous & 0xFFFF] : NO_MOVE;
    MoveOrder order(*this, hashMove, alpha, beta, depth, cutNode, counter);
    if (sp.contHistory != 0) {
        order.gravityHistories = true;
        continuationRows(order.continuationRows);
    }
    Move* list = moveLists[p];
    int best = alpha;
    int bestIndex = 0;
    bool searchedOne = false;
    int i = -1, j = -1;
    std::uint64_t firstSuccess = 0, firstTried = 0;
    MoveType type;
    Move m;
    const int kingSquare = lowestSquare(b.bitboards[colorKing(side)]);
    while ((m = order.getNextMove(type)) != NO_MOVE) {
        i++;
        if (m == excluded) continue;
        const unsigned hm = m & 0xFFFF;
        if (!searchedOne) {
            firstSuccess = historySuccess[hm];
            firstTried = historyTried[hm];
        } else if (best > -MATE_THRESHOLD) {
            // Late quiet moves (not promotions), and moves that lose material by exchange, are not
            // searched near the leaves.
            const bool quiet = type == QUIET_MOVE && movePromotion(m) == 0;
            if (quiet && j + 1 >= lmpMoves) {
                // Every move still to come is quiet and would be pruned too, save a promotion.
                if (!order.promotionsLeft()) break;
                continue;
            }
            if (quiet && historyPruning &&
                quietScore(m, order.continuationRows) < -sp.historyPruningMargin * plies)
                continue;
            if (seePruning) {
                if (quiet && sp.seeQuietMargin > 0) {
                    int value;
                    getSeeVals(&value, &m, 1);
                    if (value < -sp.seeQuietMargin * plies * plies) continue;
                } else if (type == BAD_CAPTURE && sp.seeCaptureMargin > 0 &&
                           order.seeValues[order.current] < -sp.seeCaptureMargin * plies) {
                    continue;
                }
            }
        }
        makeMove(m);
        if (inCheck ? b.isInCheck(side) : b.exposedKing(m, kingSquare)) {
            undoMove(m);
        } else {
            j++;
            if (type == KILLER_MOVE) killersFound++;
            // Whether the move gives check, looked at only when a pruning or reduction rule asks.
            int checkState = -1;
            auto givesCheck = [&]() {
                if (checkState < 0) checkState = b.isInCheck(side ^ 1);
                return checkState != 0;
            };

            // Futility pruning near the leaves. The static evaluation belongs to the position before
            // the move: the move is taken back to compute it the first time, and to prune.
            if (!inCheck && searchedOne && type != HASH_MOVE && depth <= sp.futilityMaxDepth &&
                !givesCheck()) {
                bool undone = false;
                if (!evalKnown) {
                    undoMove(m);
                    undone = true;
                    staticEval = rawEval = staticScore();
                    evalKnown = true;
                }
                if (staticEval + PIECE_VALUES[pieceType(moveCaptured(m))] +
                        PIECE_VALUES[pieceType(movePromotion(m))] +
                        depth * sp.futilityMarginPerPly / ONE_PLY <
                    best) {
                    if (!undone) undoMove(m);
                    continue; // no search, no poll
                }
                if (undone) makeMove(m);
            }

            if (!searchedOne) bestIndex = i;
            pvTable[h + 1][h] = m;

            const int newDepth = depth - ONE_PLY + (type == HASH_MOVE ? singularExtension : 0);
            int s = 0;
            bool reduced = false;
            // Late move reduction, driven by the history counters of this move and the first one.
            if (depth >= sp.lmrMinDepth && j >= sp.lmrMinLegalMoves && moveCaptured(m) == 0 && !inCheck &&
                type != KILLER_MOVE && !givesCheck()) {
                const std::uint64_t offset = std::uint64_t(sp.lmrOffset);
                std::uint64_t r =
                    (historyTried[hm] * std::uint64_t(sp.lmrTriedScale) + std::uint64_t(sp.lmrBase)) *
                    (firstSuccess + offset) / ((firstTried + offset) * (historySuccess[hm] + offset) + 1);
                if (sp.lmrLogDivisor > 0) {
                    // The logarithmic reduction, adjusted by the node and by the history counters'.
                    int logR = lmrReductions[std::min(plies, 63)][std::min(j + 1, 63)] +
                               (improving ? 0 : ONE_PLY) - (pvNode ? ONE_PLY : 0) +
                               int(std::min<std::uint64_t>(r, 4 * ONE_PLY)) * sp.lmrHistoryPercent / 100;
                    r = std::uint64_t(std::clamp(logR, 0, depth - 2 * ONE_PLY));
                } else {
                    const std::uint64_t maxR = std::uint64_t(depth / 2 - 16);
                    r = std::min(r, maxR);
                }
                if (sp.lmrQuietHistoryDivisor > 0 && type == QUIET_MOVE) {
                    // Less for a quiet move the gravity histories think well of, more for one they do not.
                    const int adjusted =
                        int(r) - quietScore(m, order.continuationRows) * ONE_PLY / sp.lmrQuietHistoryDivisor;
                    r = std::uint64_t(std::clamp(adjusted, 0, std::max(depth - 2 * ONE_PLY, 0)));
                }
                if (r != 0) {
                    reduced = true;
                    lmrTried++;
                    s = -search(-best - 1, -best, newDepth - int(r), nullptr, cutNode);
                    if (s > best && !aborted.load(std::memory_order_relaxed)) {
                        lmrFailed++;
                        s = -search(-best - 1, -best, newDepth, nullptr, cutNode);
                        if (best < s && s < beta) s = -search(-beta, -best, newDepth, nullptr, cutNode);
                    }
                }
            }
            if (!reduced) {
                if (!searchedOne) {
                    s = -search(-beta, -best, newDepth, nullptr, cutNode);
                } else {
                    s = -search(-best - 1, -best, newDepth, nullptr, cutNode);
                    if (best < s && s < beta) s = -search(-beta, -best, newDepth, nullptr, cutNode);
                }
            }
            undoMove(m);
            // A score obtained after an abort means nothing: leave without touching any table.
            if (aborted.load(std::memory_order_relaxed)) return 0;

            if (s > best) {
                copyPvRow(pvTable, h, h + 1, h);
                best = s;
                bestIndex = i;
            }
            clearPvRow(pvTable, h + 1, h);
            searchedOne = true;

            if (best >= beta) {
                // Cutoff: history, killers and statistics.
                const std::uint64_t bonus = std::uint64_t((depth * depth) >> 8);
                historySuccess[hm] += bonus;
                for (int k = 0; k < i; k++)
                    historyTried[list[k] & 0xFFFF] += bonus;
                if (moveCaptured(m) == 0) {
                    if (killers[p][0] != m) killers[p][1] = killers[p][0];
                    killers[p][0] = m;
                    if (sp.counterMoves != 0 && isRealMove(previous)) counterMoves[previous & 0xFFFF] = m;
                    if (sp.contHistory != 0 && movePromotion(m) == 0)
                        updateQuietHistories(list, i, plies, order.continuationRows);
                }
                if (type == KILLER_MOVE) {
                    killerCutoffs++;
                    if (i == 0) firstMoveCutoffs++;
                } else if (type == HASH_MOVE) {
                    if (i == 0) hashCutoffs++;
                } else if (i == 0) {
                    firstMoveCutoffs++;
                }
                cutoffsAtMove[std::min(i, MAX_MOVES - 1)]++;
                break;
            }
        }

        // Poll the clock between moves.
        if (pollClock()) return 0;
    }

    // Node exit.
    killers[p + 1][0] = NO_MOVE;
    killers[p + 1][1] = NO_MOVE;
    if (searchedOne) {
        const Move bm = list[bestIndex];
        if (excluded == NO_MOVE) storeHashData(storeDepth, alpha, beta, best, bm);
        // The correction history learns from a score that bounds the evaluation on the side it lies,
        // unless a capture or promotion found it (the static evaluation cannot see those).
        if (sp.correctionHistoryPercent != 0 && evalKnown && excluded == NO_MOVE &&
            std::abs(best) < MATE_THRESHOLD &&
            (best <= alpha || (moveCaptured(bm) == 0 && movePromotion(bm) == 0)) &&
            !(best >= beta && best <= rawEval) && !(best <= alpha && best >= rawEval))
            updateCorrection(rawEval, best, plies);
        if (bestMove) *bestMove = bm;
        return best;
    }
    if (excluded != NO_MOVE) return alpha; // only the move left out was legal
    return inCheck ? p - MATE_SCORE : 0;
}
