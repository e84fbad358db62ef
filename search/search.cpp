// The design's principal variation search: negamax alpha-beta with a transposition table, null
// move, futility pruning, late move reductions from the history counters, check and PV extensions,
// tablebase probes and a triangular table of principal variations. Also what both node functions
// share: the entries that choose between them and the tablebase probe below the root.
#include <algorithm>

#include "core/board.h"
#include "core/tables.h"
#include "knowledge/tablebase.h"
#include "search/pvtable.h"
#include "search/searcher.h"
#include "search/searchparams.h"

// No evaluation of a loaded weight set reads as a mate or a tablebase win.
static_assert(MAX_LOADED_EVALUATION < TB_WIN_THRESHOLD);
// Every tablebase win of a node with a move to make (below MAX_GAME_PLIES) lies in its band.
static_assert(TB_WIN_SCORE - MAX_GAME_PLIES > TB_WIN_THRESHOLD && TB_WIN_SCORE < MATE_THRESHOLD);

namespace {
constexpr int ONE_PLY = 16;
constexpr std::uint64_t HISTORY_AGING_MASK = 0xFFFF;

// The side has a bishop, rook or queen (knights and pawns do not count for the null move).
bool hasSliders(const Board& b, int side) {
    const Bitboard* own = b.bitboards + 8 * side;
    return (own[BISHOP] | own[ROOK] | own[QUEEN]) != 0;
}
} // namespace

int Searcher::search(int alpha, int beta, int depth, Move* bestMove, bool cutNode) {
    if (searchParams.strongSearch != 0) return strongSearch(alpha, beta, depth, bestMove);
    return designSearch(alpha, beta, depth, bestMove, cutNode);
}

int Searcher::quiescenceSearch(int alpha, int beta, Move* bestMove, bool cutNode) {
    if (searchParams.strongSearch != 0) return strongQuiescence(alpha, beta, bestMove);
    return designQuiescence(alpha, beta, bestMove, cutNode);
}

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

bool Searcher::scoredWithoutSearch(int* score) {
    const Board& b = *board;
    const int p = b.ply;
    // A search started below the recorded root (a direct call after the position was changed)
    // takes its own position as the root, so the principal-variation rows stay in range. Which rows
    // the old root's lines went to is not known then: the next search clears them all.
    if (p < rootPly) {
        pvRowsWritten = MAX_SEARCH_PLY;
        rootPly = p;
    }
    const int h = p - rootPly;
    if (p > maxPly) maxPly = p;

    // Fifty-move rule.
    const int c = b.halfmoveClock;
    *score = 0;
    if (c >= 100) return true;

    // The game histories and the per-ply rows end here: the position is scored as it stands.
    if (!b.canMakeMove() || h >= MAX_SEARCH_PLY - 2) {
        *score = staticScore();
        return true;
    }

    // Repetition: on the search path (or the root) once, before the root twice.
    if (c >= 8 || (c >= 4 && h >= 4)) {
        const int lowest = std::max(p - c, 0);
        bool seenBeforeRoot = false;
        for (int i = p - 2; i >= lowest; i -= 2) {
            if (b.keyHistory[i] != b.key) continue;
            if (i >= rootPly || seenBeforeRoot) return true;
            seenBeforeRoot = true;
        }
    }
    return false;
}

int Searcher::designSearch(int alpha, int beta, int depth, Move* bestMove, bool cutNode) {
    int ended;
    if (scoredWithoutSearch(&ended)) return ended;
    Board& b = *board;
    const int p = b.ply;
    const int h = p - rootPly;
    const int side = b.sideToMove;
    const SearchParams& sp = searchParams;

    // Count the node and poll the clock.
    nodes++;
    if (pollClock()) return 0;

    // History aging.
    if ((nodes & HISTORY_AGING_MASK) == 0) histories.ageCounters();

    // Transposition table.
    const int d = depth / ONE_PLY;
    Move hashMove = NO_MOVE;
    int hashScore = 0;
    if (table.probe(b, alpha, beta, d, &hashScore, &hashMove)) {
        setPvFromTable(pvTable, h, h, hashMove);
        if (bestMove) *bestMove = hashMove;
        return hashScore;
    }

    // Tablebases.
    if (tablebase && h + 2 < d && popCount(~b.bitboards[EMPTY_SQUARES]) <= TABLEBASE_MAX_PIECES) {
        int tbScore;
        if (probeTablebaseInSearch(&tbScore)) return side == WHITE ? tbScore : -tbScore;
    }

    // Check extension (a position in check is always searched a full ply: its evasions are never
    // left to the quiescence search), then the quiescence search at the horizon, then the PV extension.
    const bool inCheck = b.isInCheck(side);
    if (inCheck) depth = std::max(depth + sp.checkExtension, ONE_PLY);
    // Below one ply the probe above was one at depth 0 already: out of check the quiescence search
    // goes on from its stand pat.
    if (depth <= ONE_PLY - 1) return designQuiescenceNotInCheck(alpha, beta, bestMove, cutNode);
    const bool pvNode = beta - alpha >= 2;
    if (pvNode) depth += sp.pvExtension;

    // Null move.
    if (depth >= sp.nullMoveMinDepth && !inCheck && hasSliders(b, side)) {
        makeNullMove();
        pvTable[h + 1][h] = NULL_MOVE;
        int s = -designSearch(-beta, -beta + 1, std::max(depth - sp.nullMoveReduction, 0), nullptr, cutNode);
        undoNullMove();
        if (aborted.load(std::memory_order_relaxed)) return 0;
        if (s >= beta) {
            copyPvRow(pvTable, h, h + 1, h);
            clearPvRow(pvTable, h + 1, h);
            return beta;
        }
        clearPvRow(pvTable, h + 1, h);
    }

    // Move loop.
    MoveOrder order(*this, hashMove, alpha, beta, depth, cutNode);
    Move* list = moveLists[p];
    int best = alpha;
    int bestIndex = 0;
    bool searchedOne = false;
    int i = -1, j = -1;
    std::uint64_t firstSuccess = 0, firstTried = 0;
    // The static evaluation, computed the first time futility pruning asks for it.
    bool evalKnown = false;
    int staticEval = 0;
    MoveType type;
    Move m;
    const int kingSquare = lowestSquare(b.bitboards[colorKing(side)]);
    while ((m = order.getNextMove(type)) != NO_MOVE) {
        i++;
        const unsigned hm = m & 0xFFFF;
        if (!searchedOne) {
            firstSuccess = histories.success[hm];
            firstTried = histories.tried[hm];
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
                    staticEval = staticScore();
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

            const int newDepth = depth - ONE_PLY;
            int s = 0;
            bool reduced = false;
            // Late move reduction, driven by the history counters of this move and the first one.
            if (depth >= sp.lmrMinDepth && j >= sp.lmrMinLegalMoves && moveCaptured(m) == 0 && !inCheck &&
                type != KILLER_MOVE && !givesCheck()) {
                const std::uint64_t offset = std::uint64_t(sp.lmrOffset);
                std::uint64_t r =
                    (histories.tried[hm] * std::uint64_t(sp.lmrTriedScale) + std::uint64_t(sp.lmrBase)) *
                    (firstSuccess + offset) / ((firstTried + offset) * (histories.success[hm] + offset) + 1);
                const std::uint64_t maxR = std::uint64_t(depth / 2 - 16);
                r = std::min(r, maxR);
                if (r != 0) {
                    reduced = true;
                    lmrTried++;
                    s = -designSearch(-best - 1, -best, newDepth - int(r), nullptr, cutNode);
                    if (s > best && !aborted.load(std::memory_order_relaxed)) {
                        lmrFailed++;
                        s = -designSearch(-best - 1, -best, newDepth, nullptr, cutNode);
                        if (best < s && s < beta) s = -designSearch(-beta, -best, newDepth, nullptr, cutNode);
                    }
                }
            }
            if (!reduced) {
                if (!searchedOne) {
                    s = -designSearch(-beta, -best, newDepth, nullptr, cutNode);
                } else {
                    s = -designSearch(-best - 1, -best, newDepth, nullptr, cutNode);
                    if (best < s && s < beta) s = -designSearch(-beta, -best, newDepth, nullptr, cutNode);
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
                histories.countCutoff(m, list, i, depth);
                if (moveCaptured(m) == 0) {
                    if (killers[p][0] != m) killers[p][1] = killers[p][0];
                    killers[p][0] = m;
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
        table.store(b, d, alpha, beta, best, bm);
        if (bestMove) *bestMove = bm;
        return best;
    }
    return inCheck ? p - MATE_SCORE : 0;
}
