// Whether the game is over after a move: fifty moves, threefold repetition, mate or stalemate.
#include "core/board.h"

bool Board::checkGameEnd(int* result) {
    const int h = halfmoveClock, p = ply;
    if (h > 7) {
        if (h >= 100) {
            if (result) *result = 0;
            return true;
        }
        int seen = 0;
        for (int i = p - 2; i >= p - h && i >= 0; i -= 2) {
            if (keyHistory[i] == key && ++seen == 2) {
                if (result) *result = 0;
                return true;
            }
        }
    }
    // A game that has filled the move history ends drawn: no further move can be recorded.
    if (!canMakeMove()) {
        if (result) *result = 0;
        return true;
    }
    Move list[256];
    const int n = generateMoves(list);
    const bool mover = sideToMove;
    for (int i = 0; i < n; ++i) {
        move(list[i]);
        const bool legal = !isInCheck(mover);
        undoMove(list[i]);
        if (legal) return false;
    }
    if (result == nullptr) return true;
    if (isInCheck(sideToMove))
        *result = sideToMove == 0 ? -1 : 1;
    else
        *result = 0;
    return true;
}
