// The design's quiescence search: stand pat on the static evaluation, then captures and promotions
// ordered by exchange value; captures that lose material by exchange are never tried. Also the
// generation of captures, which the strong search's quiescence uses too.
#include <algorithm>
#include <utility>

#include "core/board.h"
#include "core/tables.h"
#include "search/pvtable.h"
#include "search/searcher.h"

namespace {

// Appends one capture for each set bit of targets, lowest square first, and returns the new count.
// The captured piece is read from the target square, so callers must pass squares already limited
// to enemy pieces. Once the list holds MAX_MOVES entries the remaining targets are dropped.
int addCaptures(const Board& b, Move* moves, int n, int from, Bitboard targets) {
    const int piece = b.mailbox[from];
    for (; targets && n < MAX_MOVES; targets &= targets - 1) {
        const int to = lowestSquare(targets);
        moves[n++] = makeMoveWord(from, to, piece, b.mailbox[to]);
    }
    return n;
}

} // namespace

// The moves are pseudo-legal: none is tested for leaving the own king in check, so the caller must
// make each one and test it, as designQuiescenceNotInCheck does. The return value is the number
// written from moves[0] on.
int Searcher::generateCaptures(Move* moves) const {
    const Board& b = *board;
    const int side = b.sideToMove;
    const Bitboard* own = b.bitboards + 8 * side;
    const Bitboard enemy = b.bitboards[colorPieces(side ^ 1)];
    const Bitboard empty = b.bitboards[EMPTY_SQUARES];
    // Squares 48 to 55 for White and 8 to 15 for Black: a pawn standing there promotes with its
    // next move, whether it pushes or captures.
    const Bitboard seventhRank = side == WHITE ? 0x00FF000000000000ull : 0x000000000000FF00ull;
    const uchar promotions[4] = {getColorPiece(side, QUEEN), getColorPiece(side, ROOK),
                                 getColorPiece(side, BISHOP), getColorPiece(side, KNIGHT)};
    int n = 0;

    // Pawns: captures, and on the seventh rank promotions by capture or push.
    for (Bitboard set = own[PAWN]; set; set &= set - 1) {
        const int from = lowestSquare(set);
        const int piece = b.mailbox[from];
        Bitboard targets = MOVEGEN_PAWN_CAPTURES[side][from] & enemy;
        if (SQUARE_TO_BITBOARD[from] & seventhRank) {
            targets |= MOVEGEN_PAWN_MOVES[side][from] & empty;
            for (; targets; targets &= targets - 1) {
                const int to = lowestSquare(targets);
                for (uchar promotion : promotions)
                    if (n < MAX_MOVES) moves[n++] = makeMoveWord(from, to, piece, b.mailbox[to], promotion);
            }
        } else {
            n = addCaptures(b, moves, n, from, targets);
        }
    }

    // En passant.
    if (b.epSquare != 0) {
        const int enemyPawn = getColorPiece(side ^ 1, PAWN);
        // The capturing pawns are found backwards: an enemy pawn placed on the en passant square
        // would attack exactly the squares from which an own pawn attacks it. The captured pawn is
        // named explicitly because it does not stand on the target square.
        for (Bitboard set = own[PAWN] & MOVEGEN_PAWN_CAPTURES[side ^ 1][b.epSquare]; set && n < MAX_MOVES;
             set &= set - 1) {
            const int from = lowestSquare(set);
            moves[n++] = makeMoveWord(from, b.epSquare, b.mailbox[from], enemyPawn) | MOVE_EN_PASSANT;
        }
    }

    for (Bitboard set = own[KNIGHT]; set; set &= set - 1) {
        const int from = lowestSquare(set);
        n = addCaptures(b, moves, n, from, MOVEGEN_MASK_KNIGHT[from] & enemy);
    }
    // Queens take part here and again in the bishop loop. Ranks and files share no target with
    // diagonals, so no capture is listed twice.
    for (Bitboard set = own[ROOK] | own[QUEEN]; set; set &= set - 1) {
        const int from = lowestSquare(set);
        n = addCaptures(b, moves, n, from, rookAttacks(from, empty) & enemy);
    }
    for (Bitboard set = own[BISHOP] | own[QUEEN]; set; set &= set - 1) {
        const int from = lowestSquare(set);
        n = addCaptures(b, moves, n, from, bishopAttacks(from, empty) & enemy);
    }
    for (Bitboard set = own[KING]; set; set &= set - 1) {
        const int from = lowestSquare(set);
        n = addCaptures(b, moves, n, from, MOVEGEN_MASK_KING[from] & enemy);
    }
    return n;
}

// The gate before every quiescence node reached by a capture: abort, height limit, table, check. A
// position in check goes to designSearch at depth 0, which raises the depth to at least one ply,
// so all evasions are searched instead of standing pat.
int Searcher::designQuiescence(int alpha, int beta, Move* bestMove, bool cutNode) {
    Board& b = *board;
    const int p = b.ply;
    if (p < rootPly) { // a stale root, as in search()
        pvRowsWritten = MAX_SEARCH_PLY;
        rootPly = p;
    }
    const int h = p - rootPly;
    const int side = b.sideToMove;

    if (p > maxPly) maxPly = p;
    if (aborted.load(std::memory_order_relaxed)) return 0;
    // The game histories and the per-ply rows end here: the position is scored as it stands.
    if (!b.canMakeMove() || h >= MAX_SEARCH_PLY - 2) return staticScore();

    // Transposition table (probed, never stored into).
    Move hashMove = NO_MOVE;
    int hashScore = 0;
    if (table.probe(b, alpha, beta, 0, &hashScore, &hashMove)) {
        // The height test above leaves h at most MAX_SEARCH_PLY - 3, so the marker written at
        // column h + 1 still fits in the row.
        setPvFromTable(pvTable, h, h, hashMove);
        return hashScore;
    }

    if (b.isInCheck(side)) return designSearch(alpha, beta, 0, bestMove, cutNode);
    return designQuiescenceNotInCheck(alpha, beta, bestMove, cutNode);
}

// The side to move must not be in check: standing pat would be unsound, and the legality test
// below looks only for lines opened onto the king. designSearch also enters here directly, having
// probed the table itself.
int Searcher::designQuiescenceNotInCheck(int alpha, int beta, Move* bestMove, bool cutNode) {
    Board& b = *board;
    const int p = b.ply;
    const int h = p - rootPly;
    const int side = b.sideToMove;

    // Stand pat.
    quiescenceNodes++;
    const int standPat = staticScore();
    if (standPat >= beta) return beta;
    // With alpha 10 and beta 50, a stand pat of 30 makes 30 the score a capture must beat, while
    // one of 60 has already returned 50.
    int best = std::max(alpha, standPat);

    Move* list = moveLists[p];
    int* see = seeValues[p];
    const int n = generateCaptures(list);
    getSeeVals(see, list, n);

    int bestPos = 0;
    bool searchedOne = false;
    // Not in check here (that case went to search above): only lines through the king can open.
    const int kingSquare = lowestSquare(b.bitboards[colorKing(side)]);
    // One selection step per turn, so an early cutoff saves sorting the rest. Exchange values -50,
    // 300, 0 are tried as 300, then 0; the loop ends at -50, since everything left is no better.
    for (int k = 0; k < n; k++) {
        int top = k;
        for (int q = k + 1; q < n; q++)
            if (see[q] > see[top]) top = q;
        std::swap(list[k], list[top]);
        std::swap(see[k], see[top]);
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
        // The move heads the child's row, one column before the child's own line, so copying row h
        // + 1 from column h takes the move and its continuation together.
        pvTable[h + 1][h] = m;
        const int s = -designQuiescence(-beta, -best, nullptr, cutNode);
        undoMove(m);
        // The move is taken back before leaving, so the board is restored all the way up; the 0 is
        // no score, and each caller tests aborted before using it.
        if (aborted.load(std::memory_order_relaxed)) return 0;
        if (s > best) {
            copyPvRow(pvTable, h, h + 1, h);
            best = s;
            bestPos = k;
        }
        clearPvRow(pvTable, h + 1, h);
        if (best >= beta) {
            histories.success[m & 0xFFFF] += 1;
            if (k == 0) firstMoveCutoffs++;
            quiescenceCutoffsAtMove[k]++;
            break;
        }

        if (pollClock()) return 0;
    }

    if (bestMove) *bestMove = n > 0 ? list[bestPos] : NO_MOVE;
    return best;
}
