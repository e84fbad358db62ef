// Staged move ordering for one node of the search: hash move (or internal iterative deepening
// move), good captures, killers, bad captures, quiet moves by history ratio.
#pragma once

#include <cstdint>

#include "core/types.h"

class Board;
class Searcher;

enum MoveType : int {
    HASH_MOVE = 0,
    IID_MOVE = 1,
    GOOD_CAPTURE = 2,
    KILLER_MOVE = 3,
    BAD_CAPTURE = 4,
    QUIET_MOVE = 5,
};

// Internal iterative deepening runs at this depth (sixteenths of a ply) and above.
constexpr int IID_MIN_DEPTH = 96;

class MoveOrder {
public:
    Board* board;
    Searcher* searcher;
    Move* nodeMoveList;
    int moveCount = 0;
    int current = -1;
    bool generated = false;
    int lastCapture = -1;
    bool capturesScored = false;
    Move* killers;
    int killerIndex = 0;
    int* seeValues;
    Move hashMove;
    Move counterMove; // tried after the killers when it is neither of them (NO_MOVE: none)
    bool cutNode;
    int alpha, beta, depth;
    // With gravityHistories, quiet moves go by the searcher's gravity histories with these continuation
    // rows (scored once, into seeValues) instead of by the success ratio.
    bool gravityHistories = false;
    bool quietsScored = false;
    std::int16_t* continuationRows[2] = {nullptr, nullptr};

    // Works on the searcher's rows of the board's current ply.
    MoveOrder(Searcher& searcher, Move hashMove, int alpha, int beta, int depth, bool cutNode,
              Move counterMove = NO_MOVE);

    // The next move (pseudo-legal) and its stage, or 0 when there are no more.
    Move getNextMove(MoveType& type);

    // True when the move rebuilt from the table can be played on the board as it stands.
    bool isValidHashMove(Move m) const;

    // Once a quiet move has come, only quiet moves are left: true when one of those still to come
    // is a promotion.
    bool promotionsLeft() const;

private:
    void generate();
    void moveToFront(Move m);
    Move nextAfterFirst(MoveType& type);
};
