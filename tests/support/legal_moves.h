// The legal moves of a position, in generation order: every generated move that does not leave
// the mover's king attacked.
#pragma once

#include <vector>

#include "core/board.h"

inline std::vector<Move> legalMoves(Board& board) {
    Move moves[256];
    const int count = board.generateMoves(moves);
    const bool mover = board.sideToMove;
    std::vector<Move> legal;
    for (int i = 0; i < count; i++) {
        board.move(moves[i]);
        if (!board.isInCheck(mover)) legal.push_back(moves[i]);
        board.undoMove(moves[i]);
    }
    return legal;
}
