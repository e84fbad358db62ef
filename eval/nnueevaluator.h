// The net's evaluation of a board, kept up to date move by move. Each perspective's accumulator (the
// first layer's sums) lives in a stack with one entry per game ply, indexed by the board's ply. A
// move only notes what it changes (at most two pieces leave and two arrive); the sums are worked out
// when a position is evaluated, from the nearest ancestor that has them, or from the board when that
// would cost more. Every entry carries its position's key and its parent's, so that an entry is only
// ever built on the one it came from: a missed call costs a refresh, never a wrong score.
//
// The calls follow the board's: moveMade(m) right after board.move(m), undoMove(m) right before
// board.undoMove(m), the same for null moves; reset() after the board is set up anew. Memory is
// allocated when the evaluator is made, and again only by reset() when a wider net is bound.
#pragma once

#include <cstdint>

#include "core/board.h"
#include "core/types.h"
#include "eval/nnuenet.h"

class NnueEvaluator {
  public:
    Board* board;       // not owned
    const NnueNet* net; // not owned; its generation tells when it was replaced

    NnueEvaluator(Board& board, const NnueNet& net);
    ~NnueEvaluator();
    NnueEvaluator(const NnueEvaluator&) = delete;
    NnueEvaluator& operator=(const NnueEvaluator&) = delete;

    void reset();
    void moveMade(Move m);
    void undoMove(Move) {}
    void nullMoveMade();
    void nullMoveUndone() {}
    // The net's score of the board, White's point of view in centipawns, within
    // MAX_LOADED_EVALUATION; 0 without a net (or without the memory for one).
    int evaluate();

    // The side to move's score before the clamp, as the net file's formula gives it.
    std::int64_t rawOutput();
    // A perspective's accumulator of the board's position (hidden values), worked out if needed;
    // null without a net.
    const std::int16_t* accumulator(int colour);
    // Refreshes from the board and builds nothing move by move (for tests and measurements).
    bool alwaysRefresh = false;

  private:
    struct Entry {
        std::uint64_t key = 0;       // the position's
        std::uint64_t parentKey = 0; // the position the move was made from
        unsigned stamp = 0;          // epoch when the sums were worked out; another: not yet
        uchar addCount = 0, subCount = 0;
        uchar addPiece[2] = {0, 0}, addSquare[2] = {0, 0};
        uchar subPiece[2] = {0, 0}, subSquare[2] = {0, 0};
    };
    Entry* entries;
    std::int16_t* rows = nullptr; // [ply][colour][hidden]
    int capacity = 0;             // hidden width rows is made for
    unsigned epoch = 1;           // one more for every net seen
    unsigned netGeneration = 0;

    bool fitNet();
    std::int16_t* row(int ply, int colour) { return rows + (std::size_t(ply) * 2 + colour) * net->hidden; }
    Entry& record(std::uint64_t parentKey);
    void refresh(int ply);
    void build(int ply); // from the entry below
    bool materialise();  // the board's ply; false without a net
};
