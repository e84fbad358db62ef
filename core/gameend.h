// How a game ends: by the rules of chess on the board, or by whoever runs the game adjudicating it.
#pragma once

#include "core/board.h"

// Why a game ended.
enum GameEnd {
    END_CHECKMATE,
    END_STALEMATE,
    END_FIFTY_MOVES,
    END_REPETITION,
    END_MATERIAL,   // neither side has mating material
    END_TABLEBASE,  // adjudicated: the tablebases know the result
    END_WIN_SCORE,  // adjudicated: a lopsided score held
    END_DRAW_SCORE, // adjudicated: a level score held
    END_LENGTH,     // adjudicated: the game reached its length limit or filled the move history
};

// Neither side can mate: no pawns, rooks or queens, and at most a minor piece each, or two knights
// against a bare king.
bool insufficientMaterial(const Board& board);

// Whether the rules end the game on the board, or neither side can mate: checkmate, stalemate,
// fifty moves, threefold repetition, a full move history (as END_LENGTH), insufficient material.
// Sets end and result (White's point of view: 1, 0 or -1) when they do.
bool rulesEndGame(Board& board, GameEnd& end, int& result);
