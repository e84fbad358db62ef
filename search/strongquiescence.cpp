// The strong search's quiescence search: stand pat on the corrected static evaluation, then the
// captures and promotions that do not lose material by exchange, best exchange value first.
#include <algorithm>
#include <utility>

#include "core/board.h"
#include "core/tables.h"
#include "search/pvtable.h"
#include "search/searcher.h"

int Searcher::strongQuiescence(int alpha, int beta, Move* bestMove) {
    Board& b = *board;
    const int p = b.ply;
    if (p < rootPly) { // a stale root, as in search()
        pvRowsWritten = MAX_SEARCH_PLY;
        rootPly = p;
    }
    const int h = p - rootPly;
    if (p > maxPly) maxPly = p;
    if (aborted.load(std::memory_order_relaxed)) return 0;
    if (!b.canMakeMove() || h >= MAX_SEARCH_PLY - 2) return staticScore();

    Move hashMove = NO_MOVE;
    int hashScore = 0;
    if (table.probe(b, alpha, beta, 0, &hashScore, &hashMove)) {
        setPvFromTable(pvTable, h, h, hashMove);
        return hashScore;
    }

    if (b.isInCheck(b.sideToMove)) return strongSearch(alpha, beta, 0, bestMove);
    return strongQuiescenceNotInCheck(alpha, beta, bestMove);
}

int Searcher::strongQuiescenceNotInCheck(int alpha, int beta, Move* bestMove) {
    Board& b = *board;
    const int p = b.ply;
    const int h = p - rootPly;

    quiescenceNodes++;
    const int standPat = correctedEval(staticScore());
    if (standPat >= beta) return beta;
    int best = std::max(alpha, standPat);

    SearchStackEntry& node = stack.at(p);
    Move* list = node.moves;
    int* see = node.values;
    const int n = generateCaptures(list);
    // The positions after the captures are loaded while the exchanges are valued.
    for (int k = 0; k < n; k++)
        prefetchAfter(list[k]);
    getSeeVals(see, list, n);

    int bestPos = 0;
    bool searchedOne = false;
    // Not in check here: only lines through the king can open.
    const int kingSquare = lowestSquare(b.bitboards[colorKing(b.sideToMove)]);
    for (int k = 0; k < n; k++) {
        bringBest(list, see, k, n - 1);
        if (see[k] < 0) break;
        const Move m = list[k];
        makeMove(m);
        if (b.exposedKing(m, kingSquare)) {
            undoMove(m);
            continue;
        }
        if (!searchedOne) {
            bestPos = k;
            searchedOne = true;
        }
        pvTable[h + 1][h] = m;
        const int s = -strongQuiescence(-beta, -best, nullptr);
        undoMove(m);
        if (aborted.load(std::memory_order_relaxed)) return 0;
        if (s > best) {
            copyPvRow(pvTable, h, h + 1, h);
            best = s;
            bestPos = k;
        }
        clearPvRow(pvTable, h + 1, h);
        if (best >= beta) {
            if (k == 0) firstMoveCutoffs++;
            quiescenceCutoffsAtMove[k]++;
            break;
        }

        if (pollClock()) return 0;
    }

    if (bestMove) *bestMove = n > 0 ? list[bestPos] : NO_MOVE;
    return best;
}
