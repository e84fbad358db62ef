/*
 * Filters pseudo-legal moves down to legal ones by making and undoing each on the given board, and
 * builds a move's SAN text on top of that. The legal list serves twice: before the move to find
 * rival pieces for the same square, and after it to tell mate from check. The board changes during
 * the work, and undoMove takes each move back before the next step.
 */
#include "core/san.h"

namespace {

constexpr int MAX_LEGAL_MOVES = 256;

} // namespace

int generateLegalMoves(Board& board, Move* moves) {
    // A full history gives 0, just as mate does, so moveToSan asks canMakeMove before reading 0 as
    // mate.
    if (!board.canMakeMove()) return 0;
    Move pseudo[MAX_LEGAL_MOVES];
    const int n = board.generateMoves(pseudo);
    const bool mover = board.sideToMove;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (pieceType(moveCaptured(pseudo[i])) == KING) continue;
        board.move(pseudo[i]);
        const bool legal = !board.isInCheck(mover);
        board.undoMove(pseudo[i]);
        if (legal) moves[count++] = pseudo[i];
    }
    return count;
}

std::string moveToSan(Board& board, Move m) {
    if (!board.canMakeMove()) return "";
    std::string text;
    const int from = moveFrom(m), to = moveTo(m);
    const int piece = movePieceCode(m);
    if (const int castle = moveCastle(m)) {
        text = castle == 1 ? "O-O" : "O-O-O";
    } else {
        const bool capture = moveCaptured(m) != 0;
        if (pieceType(piece) == PAWN) {
            if (capture) text += char('a' + fileOf(from));
        } else {
            text += PIECE_TO_NAME[pieceType(piece)];
            // Another piece of the same kind that can reach the square: name the file, else the
            // rank, else both.
            Move legal[MAX_LEGAL_MOVES];
            const int n = generateLegalMoves(board, legal);
            bool ambiguous = false, sameFile = false, sameRank = false;
            for (int i = 0; i < n; ++i) {
                const int other = moveFrom(legal[i]);
                if (other == from || moveTo(legal[i]) != to || movePieceCode(legal[i]) != piece) continue;
                ambiguous = true;
                if (fileOf(other) == fileOf(from)) sameFile = true;
                if (rankOf(other) == rankOf(from)) sameRank = true;
            }
            // Rooks on a1 and a5 that both reach a3 share a file, so the first gives R1a3; knights
            // on b1 and f3 reaching d2 differ in file, giving Nbd2. Rivals on both the same file
            // and the same rank give file and rank.
            if (ambiguous && (!sameFile || sameRank)) text += char('a' + fileOf(from));
            if (ambiguous && sameFile) text += char('1' + rankOf(from));
        }
        if (capture) text += 'x';
        text += squareToName(uchar(to));
        if (const int promotion = movePromotion(m)) {
            text += '=';
            text += PIECE_TO_NAME[pieceType(promotion)];
        }
    }
    board.move(m);
    const bool check = board.isInCheck(board.sideToMove);
    if (check) {
        Move replies[MAX_LEGAL_MOVES];
        text += board.canMakeMove() && generateLegalMoves(board, replies) == 0 ? '#' : '+';
    }
    board.undoMove(m);
    return text;
}
