// Standard algebraic notation (the move text of PGN): Nf3, exd5, O-O, e8=Q+, Rad1#.
#pragma once

#include <string>

#include "core/board.h"
#include "core/types.h"

// The SAN text of m, a legal move of the side to move; the board is left as it was. Empty when the
// board's history has no room to try the move.
std::string moveToSan(Board& board, Move m);

// Every legal move of the side to move into moves (room for 256); returns how many.
int generateLegalMoves(Board& board, Move* moves);
