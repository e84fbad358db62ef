// Pseudo-legal move generation in its fixed order, attack tests and moves from coordinates.
#include "core/board.h"
#include "core/castling.h"
#include "core/tables.h"

// Moves come out pseudo-legal, so a caller makes each one and then tests the mover's king. The
// buffer must have room for them all; perft and generateLegalMoves pass 256 entries. In a move
// word, from sits at bit 0, to at bit 8, the moving piece at 16, the captured piece at 20, a
// promotion at 24 and the castling side at 28.
int Board::generateMoves(Move* moves) const {
    const int s = sideToMove, other = s ^ 1;
    // Only own pieces are excluded, so a capture of the enemy king can appear; generateLegalMoves
    // skips it.
    const Bitboard targets = ~bitboards[colorPieces(s)];
    const Bitboard empty = bitboards[EMPTY_SQUARES];
    int n = 0;

    auto addAll = [&](int from, Bitboard to) {
        const Move base = Move(from) | (Move(mailbox[from]) << 16);
        for (; to; to &= to - 1) {
            int t = lowestSquare(to);
            moves[n++] = base | (Move(t) << 8) | (Move(mailbox[t]) << 20);
        }
    };

    // King.
    if (Bitboard king = bitboards[colorKing(s)]) {
        int from = lowestSquare(king);
        addAll(from, MOVEGEN_MASK_KING[from] & targets);
    }
    // Knights.
    for (Bitboard b = bitboards[getColorPiece(s, KNIGHT)]; b; b &= b - 1) {
        int from = lowestSquare(b);
        addAll(from, MOVEGEN_MASK_KNIGHT[from] & targets);
    }
    const Bitboard queens = bitboards[getColorPiece(s, QUEEN)];
    // Rooks and queens along files and ranks.
    for (Bitboard b = bitboards[getColorPiece(s, ROOK)] | queens; b; b &= b - 1) {
        int from = lowestSquare(b);
        addAll(from, rookAttacks(from, empty) & targets);
    }
    // Bishops and queens along diagonals.
    for (Bitboard b = bitboards[getColorPiece(s, BISHOP)] | queens; b; b &= b - 1) {
        int from = lowestSquare(b);
        addAll(from, bishopAttacks(from, empty) & targets);
    }
    // Pawn single steps and captures, interleaved by destination square.
    const uchar pawn = getColorPiece(s, PAWN);
    const Bitboard pawns = bitboards[pawn];
    const Bitboard enemy = bitboards[colorPieces(other)];
    const Bitboard seventh = s == 0 ? 0x00FF000000000000ull : 0x000000000000FF00ull;
    for (Bitboard b = pawns; b; b &= b - 1) {
        int from = lowestSquare(b);
        Bitboard to = (empty & MOVEGEN_PAWN_MOVES[s][from]) | (enemy & MOVEGEN_PAWN_CAPTURES[s][from]);
        if (SQUARE_TO_BITBOARD[from] & seventh) {
            const Move base = Move(from) | (Move(pawn) << 16);
            const int colourBit = s << 3;
            for (; to; to &= to - 1) {
                int t = lowestSquare(to);
                Move m = base | (Move(t) << 8) | (Move(mailbox[t]) << 20);
                moves[n++] = m | (Move(QUEEN | colourBit) << 24);
                moves[n++] = m | (Move(ROOK | colourBit) << 24);
                moves[n++] = m | (Move(BISHOP | colourBit) << 24);
                moves[n++] = m | (Move(KNIGHT | colourBit) << 24);
            }
        } else {
            addAll(from, to);
        }
    }
    // Double steps.
    for (Bitboard b = pawns & MOVEGEN_PAWN_DOUBLE_MASK_FROM[s]; b; b &= b - 1) {
        int from = lowestSquare(b);
        // Both squares must be empty. For a pawn on e2 (12) the mask holds 20 and 28, and a piece
        // on either breaks the equality.
        if ((MOVEGEN_PAWN_DOUBLE_MASK[from] & empty) == MOVEGEN_PAWN_DOUBLE_MASK[from])
            moves[n++] = Move(from) | (Move(MOVEGEN_PAWN_DOUBLE_TARGET[from]) << 8) | (Move(pawn) << 16);
    }
    // En passant.
    if (epSquare) {
        // The target square is empty, so the captured code is built here and not read from
        // mailbox.
        const Move captured = Move(getColorPiece(other, PAWN)) << 20;
        // Looks back from the target: pawns that can capture onto it stand where an enemy pawn on
        // it would capture. For d6 (43) that gives c5 (34) and e5 (36).
        for (Bitboard b = pawns & MOVEGEN_PAWN_CAPTURES[other][epSquare]; b; b &= b - 1) {
            int from = lowestSquare(b);
            moves[n++] = Move(from) | (Move(epSquare) << 8) | (Move(pawn) << 16) | captured | MOVE_EN_PASSANT;
        }
    }
    // Castling: never out of check or across an attacked square.
    if (castlingRights[s]) {
        const int kingSquare = lowestSquare(bitboards[colorKing(s)]);
        if (!isAttacked(other, uchar(kingSquare))) {
            const Move king = Move(kingSquare) | (Move(getColorPiece(s, KING)) << 16);
            for (int castle = 1; castle <= 2; ++castle) {
                // Slots are 1 and 2 for white, 4 and 5 for black; castle is also the bit tested in
                // castlingRights and the value stored in the move.
                const int slot = 3 * s + castle;
                if ((castlingRights[s] & castle) && castlingPathFree(slot))
                    moves[n++] = king | (Move(CASTLING_KING_TO[slot]) << 8) | (Move(castle) << 28);
            }
        }
    }
    return n;
}

bool Board::castlingPathFree(int slot) const {
    if (castlingEmpty[slot] & bitboards[OCCUPIED_SQUARES]) return false;
    const bool enemy = slot < 3;
    for (Bitboard crossed = castlingCrossed[slot]; crossed; crossed &= crossed - 1)
        if (isAttacked(enemy, uchar(lowestSquare(crossed)))) return false;
    return true;
}

bool Board::isAttacked(bool colour, uchar square) const {
    const int c = colour;
    if (MOVEGEN_MASK_KING[square] & bitboards[colorKing(c)]) return true;
    if (MOVEGEN_MASK_KNIGHT[square] & bitboards[getColorPiece(c, KNIGHT)]) return true;
    // Pawn captures have a direction, so the lookup uses the other colour's table: white pawns
    // attacking e4 (28) stand on 19 and 21, where a black pawn on e4 would capture.
    if (MOVEGEN_PAWN_CAPTURES[c ^ 1][square] & bitboards[getColorPiece(c, PAWN)]) return true;
    // Sliders are looked up only when one stands on a line through the square.
    const Bitboard empty = bitboards[EMPTY_SQUARES];
    const Bitboard queens = bitboards[getColorPiece(c, QUEEN)];
    const Bitboard straight = bitboards[getColorPiece(c, ROOK)] | queens;
    if ((MOVEGEN_LINES_STRAIGHT[square] & straight) && (rookAttacks(square, empty) & straight)) return true;
    const Bitboard diagonal = bitboards[getColorPiece(c, BISHOP)] | queens;
    return (MOVEGEN_LINES_DIAGONAL[square] & diagonal) && (bishopAttacks(square, empty) & diagonal);
}

bool Board::isInCheck(bool colour) const {
    return isAttacked(!colour, uchar(lowestSquare(bitboards[colorKing(colour)])));
}

// Works after the move has been made, when sideToMove is already the opponent. kingSquare is the
// king's square before the move, and the mover must not have been in check then, because only
// lines opened by leaving the from square are examined.
bool Board::exposedKing(Move m, int kingSquare) const {
    const int mover = sideToMove ^ 1;
    // A king move makes kingSquare stale, and en passant also clears a square other than from, so
    // both need the full test.
    if (pieceType(movePieceCode(m)) == KING || moveIsEnPassant(m)) return isInCheck(mover);
    const int from = moveFrom(m);
    const Bitboard* enemy = bitboards + 8 * sideToMove;
    const Bitboard empty = bitboards[EMPTY_SQUARES];
    if (IS_DIRECTION_FILERANK[kingSquare][from])
        return (rookAttacks(kingSquare, empty) & (enemy[ROOK] | enemy[QUEEN])) != 0;
    if (IS_DIRECTION_DIAGONAL[kingSquare][from])
        return (bishopAttacks(kingSquare, empty) & (enemy[BISHOP] | enemy[QUEEN])) != 0;
    return false;
}

Move Board::squaresToMove(uchar from, uchar to, uchar promotion) const {
    from &= 63;
    to &= 63;
    const uchar piece = mailbox[from];
    Move m = makeMoveWord(from, to, piece, mailbox[to]);
    if (pieceType(piece) == PAWN) {
        // Pawn steps change the square by 8 or 16 and captures by 7 or 9, so an odd difference
        // means a capture. With an empty target it is en passant, and flipping bit 3 of the piece
        // gives the enemy pawn.
        if (((to - from) & 1) && mailbox[to] == 0)
            m = makeMoveWord(from, to, piece, piece ^ 8) | MOVE_EN_PASSANT;
        if (rankOf(to) == 0 || rankOf(to) == 7) m |= Move(promotion & 15) << 24;
    } else if (pieceType(piece) == KING) {
        if (to - from == 2) m |= MOVE_CASTLE_KING_SIDE;
        if (from - to == 2) m |= MOVE_CASTLE_QUEEN_SIDE;
    }
    return m;
}

// The queen does not affect other moves, as the promotion is used only when a pawn lands on the
// first or last rank.
Move Board::squaresToMove(uchar from, uchar to) const {
    return squaresToMove(from, to, sideToMove ? BLACK_QUEEN : WHITE_QUEEN);
}
