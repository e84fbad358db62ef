// Staged move ordering: the hash move (or the move of an internal iterative deepening search), good
// captures by exchange value, the two killers, bad captures, then quiet moves by history ratio.
#include "search/moveorder.h"

#include <algorithm>
#include <utility>

#include "core/board.h"
#include "core/castling.h"
#include "core/tables.h"
#include "search/searcher.h"

MoveOrder::MoveOrder(Searcher& s, Move hashMove, int alpha, int beta, int depth, bool cutNode)
    : board(s.board), searcher(&s), nodeMoveList(s.moveLists[s.board->ply]), killers(s.killers[s.board->ply]),
      seeValues(s.seeValues[s.board->ply]), hashMove(hashMove), cutNode(cutNode), alpha(alpha), beta(beta),
      depth(depth) {}

bool isPlayableHashMove(const Board& b, Move m) {
    if (!isRealMove(m)) return false;
    int from = moveFrom(m), to = moveTo(m);
    if (from > 63 || to > 63) return false;
    int piece = movePieceCode(m);
    int side = b.sideToMove;
    // The piece must stand on from and belong to the side to move.
    if (piece == 0 || b.mailbox[from] != piece || pieceColor(piece) != side) return false;
    int castle = moveCastle(m);
    if (castle) {
        const int slot = 3 * side + castle;
        if ((b.castlingRights[side] & castle) == 0 || to != CASTLING_KING_TO[slot]) return false;
        if (b.isAttacked(side ^ 1, uchar(from))) return false;
        return b.castlingPathFree(slot);
    }
    if (moveIsEnPassant(m)) {
        if (b.epSquare == 0 || to != b.epSquare) return false;
    } else {
        int captured = moveCaptured(m);
        if (b.mailbox[to] != captured) return false;
        if (captured && pieceColor(captured) == side) return false;
    }
    return (b.bitboards[OCCUPIED_SQUARES] & MOVEGEN_SQUARES_BETWEEN[from][to]) == 0;
}

bool placeHashMove(const Board& b, int iidLevel, Move hashMove, Move* list, int& count, bool& generated) {
    if (!isPlayableHashMove(b, hashMove)) return false;
    if (iidLevel == 0) {
        list[0] = hashMove;
    } else {
        if (!generated) {
            count = b.generateMoves(list);
            generated = true;
        }
        moveToFront(list, count, hashMove);
    }
    return true;
}

void moveToFront(Move* list, int& count, Move m) {
    for (int k = 0; k < count; k++) {
        if (list[k] == m) {
            std::swap(list[k], list[0]);
            return;
        }
    }
    if (count < MAX_MOVES) {
        list[count] = list[0];
        list[0] = m;
        count++;
    } else {
        list[0] = m;
    }
}

bool promotionAmong(const Move* list, int from, int count) {
    for (int k = from; k < count; k++)
        if (movePromotion(list[k]) != 0) return true;
    return false;
}

int groupCaptures(Move* list, int from, int count) {
    int n = from;
    for (int k = from; k < count; k++)
        if (moveCaptured(list[k])) std::swap(list[k], list[n++]);
    return n - 1;
}

void bringBest(Move* list, int* values, int from, int last) {
    // The highest value first, then its first place: two loops without a hard-to-guess branch,
    // where one loop that keeps the best place so far is wrong-footed whenever a higher one comes.
    int bestValue = values[from];
    for (int k = from + 1; k <= last; k++)
        bestValue = std::max(bestValue, values[k]);
    int best = from;
    while (values[best] != bestValue)
        best++;
    std::swap(list[from], list[best]);
    std::swap(values[from], values[best]);
}

bool bringKiller(Move* list, int* values, int from, int count, Move killer, int& lastCapture) {
    for (int q = from; q < count; q++) {
        if (list[q] != killer) continue;
        for (int k = q; k > from; k--) {
            list[k] = list[k - 1];
            values[k] = values[k - 1];
        }
        list[from] = killer;
        values[from] = 0;
        if (moveCaptured(killer) == 0 && from <= lastCapture) lastCapture++;
        return true;
    }
    return false;
}

bool MoveOrder::isValidHashMove(Move m) const { return isPlayableHashMove(*board, m); }

bool MoveOrder::promotionsLeft() const { return promotionAmong(nodeMoveList, current + 1, moveCount); }

void MoveOrder::generate() {
    moveCount = board->generateMoves(nodeMoveList);
    generated = true;
}

Move MoveOrder::getNextMove(MoveType& type) {
    if (current < 0) {
        current = 0;
        if (placeHashMove(*board, searcher->iidLevel, hashMove, nodeMoveList, moveCount, generated)) {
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
            searcher->designSearch(alpha, beta, depth >> 1, &best, cutNode);
            searcher->iidLevel--;
            if (isRealMove(best)) {
                moveToFront(nodeMoveList, moveCount, best);
                type = IID_MOVE;
                return nodeMoveList[0];
            }
        }
        return nextAfterFirst(type);
    }
    current++;
    if (!generated) {
        generate();
        moveToFront(nodeMoveList, moveCount, hashMove);
    }
    return nextAfterFirst(type);
}

Move MoveOrder::nextAfterFirst(MoveType& type) {
    int p = current;
    if (p >= moveCount) return NO_MOVE;

    // Group the captures at the front of what is left and value them all at once.
    if (!capturesScored) {
        lastCapture = groupCaptures(nodeMoveList, p, moveCount);
        searcher->getSeeVals(seeValues + p, nodeMoveList + p, lastCapture + 1 - p);
        capturesScored = true;
    }

    // Winning and equal captures, best exchange value first.
    if (p <= lastCapture) {
        bringBest(nodeMoveList, seeValues, p, lastCapture);
        if (seeValues[p] >= 0) {
            type = GOOD_CAPTURE;
            return nodeMoveList[p];
        }
    }

    // Killers: the same slot is looked up again on the next call, finds nothing and moves on.
    while (killerIndex < 2) {
        const Move killer = killers[killerIndex];
        if (killer && bringKiller(nodeMoveList, seeValues, p, moveCount, killer, lastCapture)) {
            type = KILLER_MOVE;
            return killer;
        }
        killerIndex++;
    }

    // Quiet moves by history ratio success / tried, compared by cross-multiplication.
    if (p > lastCapture) {
        const std::uint64_t* success = searcher->histories.success;
        const std::uint64_t* tried = searcher->histories.tried;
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
