// Staged move ordering for one node of the design's search: hash move (or internal iterative
// deepening move), good captures, killers, bad captures, quiet moves by history ratio. The stages'
// common steps are the functions after the class, which the strong search's picker uses too.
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
    COUNTER_MOVE = 6, // the strong search's picker only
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
    bool cutNode;
    int alpha, beta, depth;

    // Works on the searcher's rows of the board's current ply.
    MoveOrder(Searcher& searcher, Move hashMove, int alpha, int beta, int depth, bool cutNode);

    // The next move (pseudo-legal) and its stage, or 0 when there are no more.
    Move getNextMove(MoveType& type);

    // True when the move rebuilt from the table can be played on the board as it stands.
    bool isValidHashMove(Move m) const;

    // Once a quiet move has come, only quiet moves are left: true when one of those still to come
    // is a promotion.
    bool promotionsLeft() const;

  private:
    void generate();
    Move nextAfterFirst(MoveType& type);
};

// True when the move rebuilt from the table can be played on the board as it stands.
bool isPlayableHashMove(const Board& board, Move m);

// Puts a playable hash move first in list, as its node's first move: alone, or, inside internal
// iterative deepening (iidLevel above 0), where the list is shared with the node that started it, in
// the generated list (generated and count follow). False when the move cannot be played.
bool placeHashMove(const Board& board, int iidLevel, Move hashMove, Move* list, int& count, bool& generated);

// Swaps m into position 0 of the count moves of list. A move the generator did not produce (possible
// only after a key collision in the transposition table) is added to the list first, so that the
// list always holds every move that is returned.
void moveToFront(Move* list, int& count, Move m);

// Whether a promotion is among list[from..count-1].
bool promotionAmong(const Move* list, int from, int count);

// Groups the captures of list[from..count-1] at the front of that range and gives the index of the
// last of them (from - 1: none).
int groupCaptures(Move* list, int from, int count);

// Brings the highest of values[from..last] (and its move) to from.
void bringBest(Move* list, int* values, int from, int last);

// Moves the killer, when it is among list[from..count-1], to from (shifting the moves between, and
// their values, one place on), with value 0, and counts a quiet killer into the captures' group when
// it lay inside it. False when the killer is not there.
bool bringKiller(Move* list, int* values, int from, int count, Move killer, int& lastCapture);
