// Staged move ordering for one node of the strong search: hash move (or internal iterative
// deepening move), good captures, killers, the counter move, bad captures, quiet moves by the
// gravity histories. Works on the node's search stack entry.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "search/moveorder.h"

class Board;
class Searcher;

class StrongMoveOrder {
  public:
    Board* board;
    Searcher* searcher;
    Move* nodeMoveList;
    int* values; // exchange values of the captures, then history scores of the quiet moves
    Move* killers;
    int moveCount = 0;
    int current = -1;
    bool generated = false;
    int lastCapture = -1;
    bool capturesScored = false;
    bool quietsScored = false;
    int killerIndex = 0;
    Move hashMove;
    Move counterMove; // tried after the killers when it is neither of them (NO_MOVE: none)
    int alpha, beta, depth;
    // The continuation rows of the node (null: none), by which quiet moves are scored.
    std::int16_t* continuationRows[2] = {nullptr, nullptr};

    StrongMoveOrder(Searcher& searcher, Move hashMove, int alpha, int beta, int depth, Move counterMove);

    // The next move (pseudo-legal) and its stage, or 0 when there are no more.
    Move getNextMove(MoveType& type);

    // Once a quiet move has come, only quiet moves are left: true when one of those still to come
    // is a promotion.
    bool promotionsLeft() const { return promotionAmong(nodeMoveList, current + 1, moveCount); }

  private:
    void generate();
    Move nextAfterFirst(MoveType& type);
};
