// Whether the game is over after a move: fifty moves, threefold repetition, mate or stalemate; and
// why, insufficient material included.
#include "core/gameend.h"

#include "core/san.h"

bool Board::checkGameEnd(int* result) {
    const int h = halfmoveClock, p = ply;
    // A third occurrence needs at least eight plies since the last capture or pawn move: four to
    // come back once, four more for the second time.
    if (h > 7) {
        if (h >= 100) {
            if (result) *result = 0;
            return true;
        }
        int seen = 0;
        // Steps of two compare only positions with the same side to move, and nothing before the
        // last irreversible move can recur. With h = 8 and p = 20 the indices are 18, 16, 14 and
        // 12; two hits and the current position make three.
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
    // Kept aside because move() flips sideToMove, while the king to test is the mover's.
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

bool insufficientMaterial(const Board& board) {
    const Bitboard* bb = board.bitboards;
    if (bb[WHITE_PAWN] | bb[BLACK_PAWN] | bb[WHITE_ROOK] | bb[BLACK_ROOK] | bb[WHITE_QUEEN] | bb[BLACK_QUEEN])
        return false;
    // One minor piece each is enough to end the game, but bishop and knight, or two bishops,
    // against a bare king play on.
    const int white = popCount(bb[WHITE_KNIGHT] | bb[WHITE_BISHOP]);
    const int black = popCount(bb[BLACK_KNIGHT] | bb[BLACK_BISHOP]);
    if (white <= 1 && black <= 1) return true;
    return (white == 0 && black == 2 && popCount(bb[BLACK_KNIGHT]) == 2) ||
           (black == 0 && white == 2 && popCount(bb[WHITE_KNIGHT]) == 2);
}

bool rulesEndGame(Board& board, GameEnd& end, int& result) {
    result = 0;
    // checkGameEnd is asked only for a yes or no; the reason is then found by elimination, with
    // mate and stalemate looked for before the move counter.
    if (board.checkGameEnd(nullptr)) {
        Move legal[256];
        if (!board.canMakeMove()) {
            end = END_LENGTH;
        } else if (generateLegalMoves(board, legal) == 0) {
            const bool mated = board.isInCheck(board.sideToMove);
            end = mated ? END_CHECKMATE : END_STALEMATE;
            if (mated) result = board.sideToMove == WHITE ? -1 : 1;
        } else {
            end = board.halfmoveClock >= 100 ? END_FIFTY_MOVES : END_REPETITION;
        }
        return true;
    }
    // Tested last, so a stalemate with bare material is still reported as stalemate.
    if (insufficientMaterial(board)) {
        end = END_MATERIAL;
        return true;
    }
    return false;
}
