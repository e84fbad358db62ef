// The strong search's move picker: the stages of the design's, with the counter move after the
// killers and the quiet moves by their gravity history scores.
#include "search/strongmoveorder.h"

#include "core/board.h"
#include "search/searcher.h"

StrongMoveOrder::StrongMoveOrder(Searcher& s, Move hashMove, int alpha, int beta, int depth, Move counterMove)
    : board(s.board), searcher(&s), hashMove(hashMove), counterMove(counterMove), alpha(alpha), beta(beta),
      depth(depth) {
    SearchStackEntry& node = s.stack.at(s.board->ply);
    nodeMoveList = node.moves;
    values = node.values;
    killers = node.killers;
    s.continuationRows(continuationRows);
}

void StrongMoveOrder::generate() {
    moveCount = board->generateMoves(nodeMoveList);
    generated = true;
}

Move StrongMoveOrder::getNextMove(MoveType& type) {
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
            searcher->strongSearch(alpha, beta, depth >> 1, &best);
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

Move StrongMoveOrder::nextAfterFirst(MoveType& type) {
    const int p = current;
    if (p >= moveCount) return NO_MOVE;

    // Group the captures at the front of what is left and value them all at once.
    if (!capturesScored) {
        lastCapture = groupCaptures(nodeMoveList, p, moveCount);
        searcher->getSeeVals(values + p, nodeMoveList + p, lastCapture + 1 - p);
        capturesScored = true;
    }

    // Winning and equal captures, best exchange value first.
    if (p <= lastCapture) {
        bringBest(nodeMoveList, values, p, lastCapture);
        if (values[p] >= 0) {
            type = GOOD_CAPTURE;
            return nodeMoveList[p];
        }
    }

    // Killers, then the counter move as a stage of its own: the same slot is looked up again on the
    // next call, finds nothing and moves on.
    while (killerIndex <= 2) {
        Move killer = killerIndex < 2 ? killers[killerIndex] : counterMove;
        if (killerIndex == 2 && (killer == killers[0] || killer == killers[1] || moveCaptured(killer) != 0))
            killer = NO_MOVE;
        if (killer && bringKiller(nodeMoveList, values, p, moveCount, killer, lastCapture)) {
            type = killerIndex < 2 ? KILLER_MOVE : COUNTER_MOVE;
            return killer;
        }
        killerIndex++;
    }

    // Quiet moves by the gravity histories, scored once.
    if (p > lastCapture) {
        if (!quietsScored) {
            for (int k = p; k < moveCount; k++)
                values[k] = searcher->histories.quietScore(nodeMoveList[k], continuationRows);
            quietsScored = true;
        }
        bringBest(nodeMoveList, values, p, moveCount - 1);
        type = QUIET_MOVE;
        return nodeMoveList[p];
    }

    // Only losing captures are left; the best of them is already at p.
    type = BAD_CAPTURE;
    return nodeMoveList[p];
}
