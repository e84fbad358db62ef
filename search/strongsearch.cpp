// The strong profile's node function: principal variation search with the table's score and the
// correction history in the static evaluation, reverse futility pruning, a null move gated by the
// evaluation, late move pruning, exchange pruning of quiet moves, futility pruning, logarithmic late
// move reductions moved by the gravity histories, and its own move picker (killers, counter move,
// gravity histories). Every technique here is always on; its numbers are the named search parameters.
//
// Left out, because games with them switched on showed no gain (doc/strong-profile-log.md):
// singular extensions, internal iterative reduction, history pruning, exchange pruning of captures,
// delta pruning and table stores in the quiescence search, and the success counters' share of the
// late move reductions (the design's history ratio).
#include <algorithm>

#include "core/board.h"
#include "core/tables.h"
#include "knowledge/tablebase.h"
#include "search/pvtable.h"
#include "search/searcher.h"
#include "search/searchparams.h"
#include "search/strongmoveorder.h"

namespace {
constexpr int ONE_PLY = 16;

// The side has a bishop, rook or queen (knights and pawns do not count for the null move).
bool hasSliders(const Board& b, int side) {
    const Bitboard* own = b.bitboards + 8 * side;
    return (own[BISHOP] | own[ROOK] | own[QUEEN]) != 0;
}
} // namespace

int Searcher::strongSearch(int alpha, int beta, int depth, Move* bestMove) {
    // 1. Draws by the fifty-move rule and by repetition; the ends of the game histories and rows.
    int ended;
    if (scoredWithoutSearch(&ended)) return ended;
    Board& b = *board;
    const int p = b.ply;
    const int h = p - rootPly;
    const int side = b.sideToMove;
    const SearchParams& sp = searchParams;

    // 2. Count the node, poll the clock.
    nodes++;
    if (pollClock()) return 0;

    // 3. Transposition table.
    const int d = depth / ONE_PLY;
    Move hashMove = NO_MOVE;
    int hashScore = 0;
    if (table.probe(b, alpha, beta, d, &hashScore, &hashMove)) {
        setPvFromTable(pvTable, h, h, hashMove);
        if (bestMove) *bestMove = hashMove;
        return hashScore;
    }

    // 4. Tablebases: a win/draw/loss probe, which knows no distance to mate. Its wins score in their
    // own band below the mates, so that the search goes on to its limits and a real mate found
    // elsewhere still ranks above them.
    if (tablebase && h + 2 < d && popCount(~b.bitboards[EMPTY_SQUARES]) <= TABLEBASE_MAX_PIECES) {
        int tbScore;
        if (probeTablebaseInSearch(&tbScore)) {
            const int win = tbScore > 0 ? TB_WIN_SCORE - p : tbScore < 0 ? p - TB_WIN_SCORE : 0;
            return side == WHITE ? win : -win;
        }
    }

    // 5. Check extension, the quiescence search at the horizon, the PV extension.
    const bool inCheck = b.isInCheck(side);
    if (inCheck) depth = std::max(depth + sp.checkExtension, ONE_PLY);
    if (depth <= ONE_PLY - 1) return strongQuiescenceNotInCheck(alpha, beta, bestMove);
    const bool pvNode = beta - alpha >= 2;
    if (pvNode) depth += sp.pvExtension;

    // 6. The static evaluation, moved by the correction history, and whether it improves on the
    // side's two plies ago (taken as improving when that one is not known). A stored score that bounds
    // the position on the far side of the evaluation is the sharper estimate (mates and tablebase
    // wins stay out).
    SearchStackEntry& node = stack.at(p);
    int staticEval = 0;
    int rawEval = 0;
    bool improving = true;
    if (inCheck) {
        node.staticEval = NO_EVAL;
    } else {
        rawEval = staticScore();
        staticEval = correctedEval(rawEval);
        node.staticEval = staticEval;
        if (h >= 2 && stack.at(p - 2).staticEval != NO_EVAL)
            improving = staticEval > stack.at(p - 2).staticEval;
        int stored, bound;
        if (table.bound(b, &stored, &bound) && std::abs(stored) < TB_WIN_THRESHOLD &&
            (bound == BOUND_EXACT || (bound == BOUND_LOWER && stored > staticEval) ||
             (bound == BOUND_UPPER && stored < staticEval)))
            staticEval = stored;
    }
    const bool scoresNormal = beta < TB_WIN_THRESHOLD && alpha > -TB_WIN_THRESHOLD;

    // 7. Reverse futility pruning.
    if (depth <= sp.rfpMaxDepth && !pvNode && !inCheck && scoresNormal &&
        staticEval - sp.rfpMarginPerPly * (depth - (improving ? ONE_PLY : 0)) / ONE_PLY >= beta)
        return beta;

    // 8. Null move, where the evaluation reaches beta outside PV nodes; the reduction grows with the
    // depth and with the evaluation's lead over beta.
    if (depth >= sp.nullMoveMinDepth && !inCheck && !pvNode && staticEval >= beta && hasSliders(b, side)) {
        int reduction = sp.nullMoveReduction;
        if (sp.nullMoveDepthDivisor > 0) reduction += depth / sp.nullMoveDepthDivisor;
        if (sp.nullMoveEvalDivisor > 0 && staticEval > beta)
            reduction += ONE_PLY * std::min((staticEval - beta) / sp.nullMoveEvalDivisor, 3);
        makeNullMove();
        pvTable[h + 1][h] = NULL_MOVE;
        int s = -strongSearch(-beta, -beta + 1, std::max(depth - reduction, 0), nullptr);
        undoNullMove();
        if (aborted.load(std::memory_order_relaxed)) return 0;
        if (s >= beta) {
            copyPvRow(pvTable, h, h + 1, h);
            clearPvRow(pvTable, h + 1, h);
            return beta;
        }
        clearPvRow(pvTable, h + 1, h);
    }

    // 9. This node's limits of late move pruning and exchange pruning.
    const int plies = depth / ONE_PLY;
    const int lmpMoves = depth <= sp.lmpMaxDepth && !pvNode && !inCheck
                             ? (sp.lmpBase + plies * plies) * (improving ? 2 : 1) / 2
                             : MAX_MOVES + 1;
    const bool seePruning = depth <= sp.seeMaxDepth && !inCheck;

    // 10. The move loop.
    const Move previous = h >= 1 ? pathMoves[p - 1] : NO_MOVE;
    const Move counter = isRealMove(previous) ? histories.counterMove(previous) : NO_MOVE;
    StrongMoveOrder order(*this, hashMove, alpha, beta, depth, counter);
    Move* list = node.moves;
    int best = alpha;
    int bestIndex = 0;
    bool searchedOne = false;
    int i = -1, j = -1;
    MoveType type;
    Move m;
    const int kingSquare = lowestSquare(b.bitboards[colorKing(side)]);
    while ((m = order.getNextMove(type)) != NO_MOVE) {
        i++;
        if (searchedOne && best > -TB_WIN_THRESHOLD) {
            // 10a. Late quiet moves (not promotions), and quiet moves that lose material by
            // exchange, are not searched near the leaves.
            const bool quiet = type == QUIET_MOVE && movePromotion(m) == 0;
            if (quiet && j + 1 >= lmpMoves) {
                // Every move still to come is quiet and would be pruned too, save a promotion.
                if (!order.promotionsLeft()) break;
                continue;
            }
            // A quiet move loses by exchange at most the piece it moves: a piece worth no more than
            // the margin needs no exchange evaluation.
            const int seeMargin = sp.seeQuietMargin * plies * plies;
            if (quiet && seePruning && PIECE_VALUES_SEE[pieceType(movePieceCode(m))] > seeMargin) {
                prefetchAfter(m); // the child's entries load while the exchange is valued
                int value;
                getSeeVals(&value, &m, 1);
                if (value < -seeMargin) continue;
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

            // 10b. Futility pruning near the leaves, on the static evaluation before the move.
            if (!inCheck && searchedOne && type != HASH_MOVE && depth <= sp.futilityMaxDepth &&
                !givesCheck() &&
                staticEval + PIECE_VALUES[pieceType(moveCaptured(m))] +
                        PIECE_VALUES[pieceType(movePromotion(m))] +
                        depth * sp.futilityMarginPerPly / ONE_PLY <
                    best) {
                undoMove(m);
                continue; // no search, no poll
            }

            if (!searchedOne) bestIndex = i;
            pvTable[h + 1][h] = m;

            // 10c. Late move reductions: the logarithmic one, a ply more when not improving and a ply
            // less at PV nodes, then moved by the gravity histories of a quiet move. The killers and
            // the counter move are searched to full depth: reducing the counter move like any other
            // quiet move did not pass its test (run 40).
            const int newDepth = depth - ONE_PLY;
            int s = 0;
            bool reduced = false;
            if (depth >= sp.lmrMinDepth && j >= sp.lmrMinLegalMoves && moveCaptured(m) == 0 && !inCheck &&
                type != KILLER_MOVE && type != COUNTER_MOVE && !givesCheck()) {
                int r = lmrReductions[std::min(plies, 63)][std::min(j + 1, 63)] + (improving ? 0 : ONE_PLY) -
                        (pvNode ? ONE_PLY : 0);
                r = std::clamp(r, 0, depth - 2 * ONE_PLY);
                if (sp.lmrQuietHistoryDivisor > 0 && type == QUIET_MOVE) {
                    // Less for a quiet move the gravity histories think well of, more for one they do not.
                    r -=
                        histories.quietScore(m, order.continuationRows) * ONE_PLY / sp.lmrQuietHistoryDivisor;
                    r = std::clamp(r, 0, std::max(depth - 2 * ONE_PLY, 0));
                }
                if (r != 0) {
                    reduced = true;
                    lmrTried++;
                    s = -strongSearch(-best - 1, -best, newDepth - r, nullptr);
                    if (s > best && !aborted.load(std::memory_order_relaxed)) {
                        lmrFailed++;
                        s = -strongSearch(-best - 1, -best, newDepth, nullptr);
                        if (best < s && s < beta) s = -strongSearch(-beta, -best, newDepth, nullptr);
                    }
                }
            }
            // 10d. The first move in the full window, the others in a null window first.
            if (!reduced) {
                if (!searchedOne) {
                    s = -strongSearch(-beta, -best, newDepth, nullptr);
                } else {
                    s = -strongSearch(-best - 1, -best, newDepth, nullptr);
                    if (best < s && s < beta) s = -strongSearch(-beta, -best, newDepth, nullptr);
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

            // 10e. A cutoff teaches the histories, the killers and the counter move.
            if (best >= beta) {
                if (moveCaptured(m) == 0) {
                    node.addKiller(m);
                    if (isRealMove(previous)) histories.setCounterMove(previous, m);
                    if (movePromotion(m) == 0) histories.updateQuiet(list, i, plies, order.continuationRows);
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

        if (pollClock()) return 0;
    }

    // 11. Node exit: the table, and the correction history from a score that bounds the evaluation
    // on the side it lies, unless a capture or promotion found it (the evaluation cannot see those).
    stack.at(p + 1).clearKillers();
    if (searchedOne) {
        const Move bm = list[bestIndex];
        table.store(b, d, alpha, beta, best, bm);
        if (std::abs(best) < TB_WIN_THRESHOLD &&
            (best <= alpha || (moveCaptured(bm) == 0 && movePromotion(bm) == 0)) &&
            !(best >= beta && best <= rawEval) && !(best <= alpha && best >= rawEval) && !inCheck)
            updateCorrection(rawEval, best, plies);
        if (bestMove) *bestMove = bm;
        return best;
    }
    return inCheck ? p - MATE_SCORE : 0;
}
