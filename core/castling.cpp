/*
 * Turns castling rights into board geometry and back into text. Board::setFen places the pieces
 * and clears the rights, then has readChess960Castling set a right bit for each accepted letter
 * and call setCastlingRook, which stores the rook's start square and the masks of that slot.
 * castlingField and moveToUciString later read the stored rook square to write FEN and UCI text,
 * and chess960SquaresToMove uses it to recognise a king taking its own rook. The kings must
 * therefore stand on the board before any letter is read.
 */
#include "core/castling.h"

#include "core/movetext.h"
#include "core/tables.h"

void Board::setCastlingRook(int slot, int kingSquare, int rookSquare) {
    // King and rook stay on their first rank: the squares from one to another are a run of numbers.
    const auto span = [](int a, int b) {
        // Both ends are included, in either order; equal ends give that one square.
        Bitboard squares = 0;
        for (int s = a < b ? a : b; s <= (a < b ? b : a); ++s)
            squares |= SQUARE_TO_BITBOARD[s];
        return squares;
    };
    const int kingTo = CASTLING_KING_TO[slot], rookTo = CASTLING_ROOK_TO[slot];
    const Bitboard both = SQUARE_TO_BITBOARD[kingSquare] | SQUARE_TO_BITBOARD[rookSquare];
    castlingRook[slot] = uchar(rookSquare);
    // King and rook are taken out because either may stand in the other's way. White's standard
    // queen side has the king going 4 to 2 and the rook 0 to 3: together squares 0-4, less 0 and
    // 4, leaves 1, 2 and 3.
    castlingEmpty[slot] = (span(kingSquare, kingTo) | span(rookSquare, rookTo)) & ~both;
    // In the same example only square 3 is crossed: square 1 must be empty but may be attacked.
    // The set is empty when the king moves one square or none.
    castlingCrossed[slot] =
        span(kingSquare, kingTo) & ~SQUARE_TO_BITBOARD[kingSquare] & ~SQUARE_TO_BITBOARD[kingTo];
}

namespace {

const char* const COLOUR_NAME[2] = {"white", "black"};

void describe(std::string* problems, const std::string& text) {
    if (!problems) return;
    if (!problems->empty()) *problems += "; ";
    *problems += text;
}

} // namespace

void readChess960Castling(Board& b, const char* begin, const char* end, std::string* problems) {
    // A bad letter costs only itself; the loop goes on, and describe joins the messages with "; ".
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (c == '-') continue;
        const std::string letter = std::string("castling '") + c + "'";
        const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        const char name = upper ? c : char(c - 'a' + 'A');
        if (!(upper || lower) || (name != 'K' && name != 'Q' && (name < 'A' || name > 'H'))) {
            describe(problems, letter + " names no file of the board: ignored");
            continue;
        }
        const int colour = upper ? WHITE : BLACK;
        const int king = lowestSquare(b.bitboards[colorKing(colour)]);
        const int firstRank = colour == WHITE ? 0 : 56;
        // A black king on e7 (52) gives -4, so both bounds are needed.
        if (king - firstRank < 0 || king - firstRank > 7) {
            describe(problems,
                     letter + ": the " + COLOUR_NAME[colour] + " king is not on its first rank: dropped");
            continue;
        }
        const uchar rook = getColorPiece(colour, ROOK);
        const int kingFile = king - firstRank;
        // K and Q search from the board's edge towards the king and stop at the first rook, the
        // outermost. A file letter must hit a rook exactly, so rookFile never equals kingFile.
        int rookFile = -1;
        if (name == 'K') {
            for (int f = 7; f > kingFile && rookFile < 0; --f)
                if (b.mailbox[firstRank + f] == rook) rookFile = f;
        } else if (name == 'Q') {
            for (int f = 0; f < kingFile && rookFile < 0; ++f)
                if (b.mailbox[firstRank + f] == rook) rookFile = f;
        } else if (b.mailbox[firstRank + (name - 'A')] == rook) {
            rookFile = name - 'A';
        }
        if (rookFile < 0) {
            describe(problems,
                     letter + " names no " + COLOUR_NAME[colour] + " rook beside its king: dropped");
            continue;
        }
        // The wing follows from the rook's side of the king, whatever the letter: C with the king
        // on f1 is queen side.
        const int wing = rookFile > kingFile ? 1 : 2;
        const int slot = 3 * colour + wing;
        // The first letter for a wing wins. Naming the same rook twice, as K and H can, passes
        // silently.
        if (b.castlingRights[colour] & wing) {
            if (b.castlingRook[slot] != firstRank + rookFile)
                describe(problems, letter + " names a second rook on the same side of the king: dropped");
            continue;
        }
        b.castlingRights[colour] |= uchar(wing);
        b.setCastlingRook(slot, king, firstRank + rookFile);
    }
}

std::string castlingField(const Board& b) {
    std::string field;
    for (int colour = 0; colour < 2; ++colour) {
        const uchar rook = getColorPiece(colour, ROOK);
        for (int wing = 1; wing <= 2; ++wing) {
            if (!(b.castlingRights[colour] & wing)) continue;
            const int square = b.castlingRook[3 * colour + wing];
            // The outermost rook on its side keeps the classic letter.
            const int step = wing == 1 ? 1 : -1;
            // With White's right on an f1 rook and another rook on h1, the letter is F, since K
            // would be read back as the h1 rook.
            bool outermost = true;
            for (int f = fileOf(square) + step; f >= 0 && f <= 7; f += step)
                if (b.mailbox[8 * rankOf(square) + f] == rook) outermost = false;
            const char classic = wing == 1 ? 'K' : 'Q';
            const char letter = outermost ? classic : char('A' + fileOf(square));
            field += colour == WHITE ? letter : char(letter - 'A' + 'a');
        }
    }
    return field.empty() ? "-" : field;
}

std::string moveToUciString(const Board& b, Move m, bool chess960) {
    const int castle = moveCastle(m);
    if (!chess960 || !castle || !isRealMove(m)) return moveToString(m);
    // Rook start squares stay fixed for the game, so b may stand before or after the move. White's
    // standard king side gives e1h1.
    const int slot = 3 * pieceColor(movePieceCode(m)) + castle;
    return squareToName(uchar(moveFrom(m))) + squareToName(b.castlingRook[slot]);
}

Move chess960SquaresToMove(const Board& b, uchar from, uchar to, uchar promotion) {
    from &= 63;
    to &= 63;
    const uchar piece = b.mailbox[from];
    if (pieceType(piece) != KING) return b.squaresToMove(from, to, promotion);
    const int colour = pieceColor(piece);
    for (int wing = 1; wing <= 2; ++wing) {
        const int slot = 3 * colour + wing;
        // The word gets the king's final square as its destination, not the rook's, with the wing
        // in the bits from 28 up.
        if ((b.castlingRights[colour] & wing) && b.castlingRook[slot] == to &&
            b.mailbox[to] == getColorPiece(colour, ROOK))
            return makeMoveWord(from, CASTLING_KING_TO[slot], piece) | (Move(wing) << 28);
    }
    return makeMoveWord(from, to, piece, b.mailbox[to]);
}
