// Making and taking back moves and null moves. Straight-line code over fixed arrays; the key is
// updated by XOR on the way in and reloaded from the history on the way back.
#include "core/board.h"
#include "core/castling.h"
#include "core/tables.h"

void Board::insertPiece(uchar piece, uchar square) {
    Bitboard bit = SQUARE_TO_BITBOARD[square];
    uchar old = mailbox[square];
    if (old) {
        bitboards[old] &= ~bit;
        bitboards[(old & 8) + 4] &= ~bit;
        bitboards[EMPTY_SQUARES] |= bit;
        key ^= ZOBRIST_SQUARE_PIECE[square][0] ^ ZOBRIST_SQUARE_PIECE[square][old];
    }
    bitboards[piece] |= bit;
    bitboards[(piece & 8) + 4] |= bit;
    bitboards[EMPTY_SQUARES] &= ~bit;
    bitboards[OCCUPIED_SQUARES] = ~bitboards[EMPTY_SQUARES];
    mailbox[square] = piece;
    key ^= ZOBRIST_SQUARE_PIECE[square][0] ^ ZOBRIST_SQUARE_PIECE[square][piece];
}

namespace {

// The body of Board::movePiece, inlined into move().
[[gnu::always_inline]] inline void shiftPiece(Board& b, uchar from, uchar to) {
    Bitboard* bitboards = b.bitboards;
    uchar* mailbox = b.mailbox;
    Bitboard fromBit = SQUARE_TO_BITBOARD[from], toBit = SQUARE_TO_BITBOARD[to];
    uchar taken = mailbox[to];
    if (taken) {
        bitboards[taken] &= ~toBit;
        bitboards[(taken & 8) + 4] &= ~toBit;
    }
    uchar piece = mailbox[from];
    Bitboard both = fromBit | toBit;
    bitboards[piece] ^= both;
    bitboards[(piece & 8) + 4] ^= both;
    bitboards[EMPTY_SQUARES] = (bitboards[EMPTY_SQUARES] | fromBit) & ~toBit;
    bitboards[OCCUPIED_SQUARES] = ~bitboards[EMPTY_SQUARES];
    mailbox[from] = 0;
    mailbox[to] = piece;
    b.key ^= ZOBRIST_SQUARE_PIECE[from][piece] ^ ZOBRIST_SQUARE_PIECE[from][0] ^
             ZOBRIST_SQUARE_PIECE[to][taken] ^ ZOBRIST_SQUARE_PIECE[to][piece];
}

} // namespace

void Board::movePiece(uchar from, uchar to) { shiftPiece(*this, from, to); }

namespace {

// Empties a square, whatever stands there, keeping bitboards, mailbox and key in step.
inline void clearSquare(Board& b, uchar square) {
    uchar piece = b.mailbox[square];
    if (!piece) return;
    Bitboard bit = SQUARE_TO_BITBOARD[square];
    b.bitboards[piece] &= ~bit;
    b.bitboards[(piece & 8) + 4] &= ~bit;
    b.bitboards[EMPTY_SQUARES] |= bit;
    b.bitboards[OCCUPIED_SQUARES] = ~b.bitboards[EMPTY_SQUARES];
    b.mailbox[square] = 0;
    b.key ^= ZOBRIST_SQUARE_PIECE[square][0] ^ ZOBRIST_SQUARE_PIECE[square][piece];
}

// Take-back reloads the key from the history, so its piece operations leave the key alone.
inline void removeQuiet(Board& b, uchar square) {
    uchar piece = b.mailbox[square];
    Bitboard bit = SQUARE_TO_BITBOARD[square];
    b.bitboards[piece] &= ~bit;
    b.bitboards[(piece & 8) + 4] &= ~bit;
    b.mailbox[square] = 0;
}

inline void placeQuiet(Board& b, uchar piece, uchar square) {
    Bitboard bit = SQUARE_TO_BITBOARD[square];
    b.bitboards[piece] |= bit;
    b.bitboards[(piece & 8) + 4] |= bit;
    b.mailbox[square] = piece;
}

// King and rook of a castling from their start to their end squares, or back. The sets change by
// XOR of the squares left and entered, which holds also where a piece stays put; the squares left
// are emptied first, as in Chess960 either piece may land where the other stood. Take-back leaves the
// key alone (it is reloaded).
template <bool UPDATE_KEY>
inline void shiftCastlingPieces(Board& b, int colour, uchar kingFrom, uchar kingTo, uchar rookFrom,
                                uchar rookTo) {
    const uchar king = getColorPiece(colour, KING), rook = getColorPiece(colour, ROOK);
    const Bitboard kingBits = SQUARE_TO_BITBOARD[kingFrom] ^ SQUARE_TO_BITBOARD[kingTo];
    const Bitboard rookBits = SQUARE_TO_BITBOARD[rookFrom] ^ SQUARE_TO_BITBOARD[rookTo];
    b.bitboards[king] ^= kingBits;
    b.bitboards[rook] ^= rookBits;
    b.bitboards[colorPieces(colour)] ^= kingBits ^ rookBits;
    b.bitboards[EMPTY_SQUARES] ^= kingBits ^ rookBits;
    b.bitboards[OCCUPIED_SQUARES] = ~b.bitboards[EMPTY_SQUARES];
    b.mailbox[kingFrom] = 0;
    b.mailbox[rookFrom] = 0;
    b.mailbox[kingTo] = king;
    b.mailbox[rookTo] = rook;
    if (!UPDATE_KEY) return;
    b.key ^= ZOBRIST_SQUARE_PIECE[kingFrom][king] ^ ZOBRIST_SQUARE_PIECE[kingFrom][0] ^
             ZOBRIST_SQUARE_PIECE[kingTo][0] ^ ZOBRIST_SQUARE_PIECE[kingTo][king] ^
             ZOBRIST_SQUARE_PIECE[rookFrom][rook] ^ ZOBRIST_SQUARE_PIECE[rookFrom][0] ^
             ZOBRIST_SQUARE_PIECE[rookTo][0] ^ ZOBRIST_SQUARE_PIECE[rookTo][rook];
}

// Out of line: the registers it needs would otherwise be saved on every take-back.
[[gnu::noinline]] void undoCastling(Board& b, Move m) {
    const int colour = movePieceCode(m) >> 3, slot = 3 * colour + moveCastle(m);
    shiftCastlingPieces<false>(b, colour, uchar(moveTo(m)), uchar(moveFrom(m)), CASTLING_ROOK_TO[slot],
                               b.castlingRook[slot]);
}

} // namespace

void Board::move(Move m) {
    // The histories hold MAX_GAME_PLIES entries: callers check canMakeMove() first.
    saveState();

    // The side, en passant and castling parts of the key change by XOR of old and new: the side
    // always, the other two only when they change.
    const uchar oldEpSquare = epSquare;
    const uchar oldRights[2] = {castlingRights[0], castlingRights[1]};
    key ^= ZOBRIST_MOVE[0] ^ ZOBRIST_MOVE[1];
    ++halfmoveClock;
    ++ply;
    epSquare = 0;
    sideToMove ^= 1;

    const uchar from = uchar(moveFrom(m)), to = uchar(moveTo(m));
    const int piece = movePieceCode(m), colour = piece >> 3;
    if (const int castle = moveCastle(m)) {
        const int slot = 3 * colour + castle;
        shiftCastlingPieces<true>(*this, colour, from, to, castlingRook[slot], CASTLING_ROOK_TO[slot]);
    } else if (moveIsEnPassant(m)) {
        clearSquare(*this, uchar(to > 31 ? to - 8 : to + 8));
        shiftPiece(*this, from, to);
    } else if (const int promotion = movePromotion(m)) {
        clearSquare(*this, from);
        insertPiece(uchar(promotion), to);
    } else {
        shiftPiece(*this, from, to);
    }

    if (moveCaptured(m)) halfmoveClock = 0;
    if (pieceType(piece) == PAWN) {
        halfmoveClock = 0;
        if (piece == WHITE_PAWN && to - from == 16) epSquare = uchar(to - 8);
        if (piece == BLACK_PAWN && from - to == 16) epSquare = uchar(to + 8);
    }
    // Without castling rights there are none to lose.
    if (castlingRights[0] | castlingRights[1]) {
        const uchar kept = castlingRightsKept[from] & castlingRightsKept[to];
        castlingRights[0] &= kept & 3;
        castlingRights[1] &= kept >> 2;
    }

    key ^= ZOBRIST_EPSQUARE[oldEpSquare] ^ ZOBRIST_EPSQUARE[epSquare];
    if (castlingRights[0] != oldRights[0])
        key ^= ZOBRIST_CASTLE[oldRights[0]] ^ ZOBRIST_CASTLE[castlingRights[0]];
    if (castlingRights[1] != oldRights[1])
        key ^= ZOBRIST_CASTLE[4 + oldRights[1]] ^ ZOBRIST_CASTLE[4 + castlingRights[1]];
}

namespace {

// keyAfter for a castling, an en passant capture, a promotion or a move that costs a castling right.
[[gnu::noinline]] std::uint64_t keyAfterSpecial(const Board& b, Move m) {
    const int from = moveFrom(m), to = moveTo(m);
    const int piece = movePieceCode(m), colour = piece >> 3;
    std::uint64_t k = b.key ^ ZOBRIST_MOVE[0] ^ ZOBRIST_MOVE[1] ^ ZOBRIST_EPSQUARE[b.epSquare];
    if (const int castle = moveCastle(m)) {
        const int slot = 3 * colour + castle, rookFrom = b.castlingRook[slot],
                  rookTo = CASTLING_ROOK_TO[slot];
        const int rook = getColorPiece(colour, ROOK);
        k ^= ZOBRIST_SQUARE_PIECE[from][piece] ^ ZOBRIST_SQUARE_PIECE[from][0] ^ ZOBRIST_SQUARE_PIECE[to][0] ^
             ZOBRIST_SQUARE_PIECE[to][piece] ^ ZOBRIST_SQUARE_PIECE[rookFrom][rook] ^
             ZOBRIST_SQUARE_PIECE[rookFrom][0] ^ ZOBRIST_SQUARE_PIECE[rookTo][0] ^
             ZOBRIST_SQUARE_PIECE[rookTo][rook] ^ ZOBRIST_EPSQUARE[0];
    } else {
        const int placed = movePromotion(m) ? movePromotion(m) : piece;
        int taken = moveCaptured(m);
        if (moveIsEnPassant(m)) {
            const int square = to > 31 ? to - 8 : to + 8;
            k ^= ZOBRIST_SQUARE_PIECE[square][taken] ^ ZOBRIST_SQUARE_PIECE[square][0];
            taken = 0;
        }
        k ^= ZOBRIST_SQUARE_PIECE[from][piece] ^ ZOBRIST_SQUARE_PIECE[from][0] ^
             ZOBRIST_SQUARE_PIECE[to][taken] ^ ZOBRIST_SQUARE_PIECE[to][placed];
        const bool doublePush = pieceType(piece) == PAWN && (to - from == 16 || from - to == 16);
        k ^= ZOBRIST_EPSQUARE[doublePush ? (from + to) / 2 : 0];
    }
    if (b.castlingRights[0] | b.castlingRights[1]) {
        const uchar kept = b.castlingRightsKept[from] & b.castlingRightsKept[to];
        const uchar old[2] = {b.castlingRights[0], b.castlingRights[1]};
        const uchar rights[2] = {uchar(old[0] & kept & 3), uchar(old[1] & (kept >> 2))};
        if (rights[0] != old[0]) k ^= ZOBRIST_CASTLE[old[0]] ^ ZOBRIST_CASTLE[rights[0]];
        if (rights[1] != old[1]) k ^= ZOBRIST_CASTLE[4 + old[1]] ^ ZOBRIST_CASTLE[4 + rights[1]];
    }
    return k;
}

} // namespace

std::uint64_t Board::keyAfter(Move m) const {
    const int from = moveFrom(m), to = moveTo(m), piece = movePieceCode(m);
    // Castling, en passant and promotion (bits 24 to 30 of the move word).
    constexpr Move SPECIAL = 0x7F000000u;
    constexpr uchar ALL_KEPT = 15;
    if ((m & SPECIAL) != 0 || ((castlingRights[0] | castlingRights[1]) != 0 &&
                               (castlingRightsKept[from] & castlingRightsKept[to]) != ALL_KEPT)) [[unlikely]]
        return keyAfterSpecial(*this, m);
    const bool doublePush = pieceType(piece) == PAWN && (to - from == 16 || from - to == 16);
    return key ^ ZOBRIST_MOVE[0] ^ ZOBRIST_MOVE[1] ^ ZOBRIST_EPSQUARE[epSquare] ^
           ZOBRIST_EPSQUARE[doublePush ? (from + to) / 2 : 0] ^ ZOBRIST_SQUARE_PIECE[from][piece] ^
           ZOBRIST_SQUARE_PIECE[from][0] ^ ZOBRIST_SQUARE_PIECE[to][moveCaptured(m)] ^
           ZOBRIST_SQUARE_PIECE[to][piece];
}

void Board::undoMove(Move m) {
    restoreState();

    const uchar from = uchar(moveFrom(m)), to = uchar(moveTo(m));
    const int piece = movePieceCode(m), colour = piece >> 3;
    if (moveCastle(m)) {
        undoCastling(*this, m);
    } else {
        removeQuiet(*this, to);
        placeQuiet(*this, uchar(piece), from);
        if (moveIsEnPassant(m)) {
            placeQuiet(*this, uchar(moveCaptured(m)), uchar(colour == 0 ? epSquare - 8 : epSquare + 8));
        } else if (const int captured = moveCaptured(m)) {
            placeQuiet(*this, uchar(captured), to);
        }
    }
    bitboards[OCCUPIED_SQUARES] = bitboards[WHITE_PIECES] | bitboards[BLACK_PIECES];
    bitboards[EMPTY_SQUARES] = ~bitboards[OCCUPIED_SQUARES];
    key = keyHistory[ply];
}

void Board::makeNullMove() {
    saveState();
    key ^= ZOBRIST_EPSQUARE[epSquare] ^ ZOBRIST_EPSQUARE[0] ^ ZOBRIST_MOVE[sideToMove] ^
           ZOBRIST_MOVE[sideToMove ^ 1];
    epSquare = 0;
    sideToMove ^= 1;
    ++ply;
    halfmoveClock = 0;
}

void Board::undoNullMove() {
    restoreState();
    key = keyHistory[ply];
}
