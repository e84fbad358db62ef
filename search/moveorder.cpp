// Staged move ordering: the hash move (or the move of an internal iterative deepening search), good
// captures by exchange value, the two killers, bad captures, then quiet moves by history ratio.
#include "search/moveorder.h"

#include <utility>

#include "core/board.h"
#include "core/castling.h"
#include "core/tables.h"
#include "search/searcher.h"

MoveOrder::MoveOrder(Searcher& s, Move hashMove, int alpha, int beta, int depth, bool cutNode,
                     Move counterMove)
    : board(s.board), searcher(&s), nodeMoveList(s.moveLists[s.board->ply]), killers(s.killers[s.board->ply]),
      seeValues(s.seeValues[s.board->ply]), hashMove(hashMove), counterMove(counterMove), cutNode(cutNode),
      alpha(alpha), beta(beta), depth(depth) {}

bool MoveOrder::isValidHashMove(Move m) const {
    if (!isRealMove(m)) return false;
    int from = moveFrom(m), to = moveTo(m);
    if (from > 63 || to > 63) return false;
    int piece = movePieceCode(m);
    int side = board->sideToMove;
    // The piece must stand on from and belong to the side to move.
    if (piece == 0 || board->mailbox[from] != piece || pieceColor(piece) != side) return false;
    int castle = moveCastle(m);
    if (castle) {
        const int slot = 3 * side + castle;
        if ((board->castlingRights[side] & castle) == 0 || to != CASTLING_KING_TO[slot]) return false;
        if (board->isAttacked(side ^ 1, uchar(from))) return false;
        return board->castlingPathFree(slot);
    }
    if (moveIsEnPassant(m)) {
        if (board->epSquare == 0 || to != board->epSquare) return false;
    } else {
        int captured = moveCaptured(m);
        if (board->mailbox[to] != captured) return false;
        if (captured && pieceColor(captured) == side) return false;
    }
    return (board->bitboards[OCCUPIED_SQUARES] & MOVEGEN_SQUARES_BETWEEN[from][to]) == 0;
}

bool MoveOrder::promotionsLeft() const {
    for (int k = current + 1; k < moveCount; k++)
        if (movePromotion(nodeMoveList[k]) != 0) return true;
    return false;
}

void MoveOrder::generate() {
    moveCount = board->generateMoves(nodeMoveList);
    generated = true;
}

// Swaps m into position 0. A move the generator did not produce (possible only after a key
// collision in the transposition table) is added to the list first, so that the list always holds
// every move that is returned.
void MoveOrder::moveToFront(Move m) {
    for (int k = 0; k < moveCount; k++) {
        if (nodeMoveList[k] == m) {
            std::swap(nodeMoveList[k], nodeMoveList[0]);
            return;
        }
    }
    if (moveCount < MAX_MOVES) {
        nodeMoveList[moveCount] = nodeMoveList[0];
        nodeMoveList[0] = m;
        moveCount++;
    } else {
        nodeMoveList[0] = m;
    }
}

Move MoveOrder::getNextMove(MoveType& type) {
    if (current < 0) {
        current = 0;
        if (isValidHashMove(hashMove)) {
            if (searcher->iidLevel == 0) {
                nodeMoveList[0] = hashMove;
            } else {
                // Inside internal iterative deepening the row is shared with the node that started
                // it: keep the row a permutation of the node's moves.
                if (!generated) generate();
                moveToFront(hashMove);
            }
            searcher->hashMovesFound++;
            type = HASH_MOVE;
            return hashMove;
        }
        hashMove = NO_MOVE;
        if (!generated) generate();
        if (moveCount == 0) return NO_MOVE;
        if (depth >= IID_MIN_DEPTH) {
            searcher->iidLevel++;
            Move best = NO_MOVE;
            searcher->search(alpha, beta, depth >> 1, &best, cutNode);
            searcher->iidLevel--;
            if (isRealMove(best)) {
                moveToFront(best);
                type = IID_MOVE;
                return nodeMoveList[0];
            }
        }
        return nextAfterFirst(type);
    }
    current++;
    if (!generated) {
        generate();
        moveToFront(hashMove);
    }
    return nextAfterFirst(type);
}

Move MoveOrder::nextAfterFirst(MoveType& type) {
    int p = current;
    if (p >= moveCount) return NO_MOVE;

    // Group the captures at the front of what is left and value them all at once.
    if (!capturesScored) {
        int n = p;
        for (int k = p; k < moveCount; k++)
            if (moveCaptured(nodeMoveList[k])) std::swap(nodeMoveList[k], nodeMoveList[n++]);
        lastCapture = n - 1;
        searcher->getSeeVals(seeValues + p, nodeMoveList + p, n - p);
        capturesScored = true;
    }

    // Winning and equal captures, best exchange value first.
    if (p <= lastCapture) {
        int best = p;
        for (int k = p + 1; k <= lastCapture; k++)
            if (seeValues[k] > seeValues[best]) best = k;
        std::swap(nodeMoveList[p], nodeMoveList[best]);
        std::swap(seeValues[p], seeValues[best]);
        if (seeValues[p] >= 0) {
            type = GOOD_CAPTURE;
            return nodeMoveList[p];
        }
    }

    // Killers, then the counter move: the same slot is looked up again on the next call, finds
    // nothing and moves on.
    while (killerIndex <= 2) {
        Move killer = killerIndex < 2 ? killers[killerIndex] : counterMove;
        if (killerIndex == 2 && (killer == killers[0] || killer == killers[1] || moveCaptured(killer) != 0))
            killer = NO_MOVE;
        if (killer) {
            for (int q = p; q < moveCount; q++) {
                if (nodeMoveList[q] != killer) continue;
                for (int k = q; k > p; k--) {
                    nodeMoveList[k] = nodeMoveList[k - 1];
                    seeValues[k] = seeValues[k - 1];
                }
                nodeMoveList[p] = killer;
                seeValues[p] = 0;
                if (moveCaptured(killer) == 0 && p <= lastCapture) lastCapture++;
                type = KILLER_MOVE;
                return killer;
            }
        }
        killerIndex++;
    }

    // Quiet moves by the gravity histories, when asked for.
    if (p > lastCapture && gravityHistories) {
        if (!quietsScored) {
            for (int k = p; k < moveCount; k++)
                seeValues[k] = searcher->quietScore(nodeMoveList[k], continuationRows);
            quietsScored = true;
        }
        // The first of the highest scores, chosen without a branch: how history scores compare is
        // as good as random to the processor.
        int best = p, bestScore = seeValues[p];
        for (int k = p + 1; k < moveCount; k++) {
            const int score = seeValues[k];
            best = score > bestScore ? k : best;
            bestScore = score > bestScore ? score : bestScore;
        }
        std::swap(nodeMoveList[p], nodeMoveList[best]);
        std::swap(seeValues[p], seeValues[best]);
        type = QUIET_MOVE;
        return nodeMoveList[p];
    }

    // Quiet moves by history ratio success / tried, compared by cross-multiplication.
    if (p > lastCapture) {
        const std::uint64_t* success = searcher->historySuccess;
        const std::uint64_t* tried = searcher->historyTried;
        int best = p;
        std::uint64_t bestSuccess = success[nodeMoveList[p] & 0xFFFF];
        std::uint64_t bestTried = tried[nodeMoveList[p] & 0xFFFF];
        for (int k = p + 1; k < moveCount; k++) {
            std::uint64_t s = success[nodeMoveList[k] & 0xFFFF];
            std::uint64_t t = tried[nodeMoveList[k] & 0xFFFF];
            if (s * bestTried > t * bestSuccess) {
                best = k;
                bestSuccess = s;
                bestTried = t;
            }
        }
        std::swap(nodeMoveList[p], nodeMoveList[best]);
        type = QUIET_MOVE;
        return nodeMoveList[p];
    }

    // Only losing captures are left; the best of them is already at p.
    type = BAD_CAPTURE;
    return nodeMoveList[p];
}
