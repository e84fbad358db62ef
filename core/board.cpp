// FEN reading and writing, the key from scratch, and the two primitive piece operations.
#include "core/board.h"

#include <algorithm>
#include <cstring>

#include "core/castling.h"
#include "core/tables.h"

std::uint64_t Board::computeKey() const {
    std::uint64_t k = 0;
    for (int s = 0; s < 64; ++s)
        k ^= ZOBRIST_SQUARE_PIECE[s][mailbox[s]];
    k ^= ZOBRIST_CASTLE[castlingRights[0]] ^ ZOBRIST_CASTLE[4 + castlingRights[1]];
    k ^= ZOBRIST_EPSQUARE[epSquare] ^ ZOBRIST_MOVE[sideToMove];
    return k;
}

namespace {

const char* skipSpaces(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Reads a non-negative decimal number of at most 9 digits; false if there is none.
bool readNumber(const char*& p, int& value) {
    p = skipSpaces(p);
    if (*p < '0' || *p > '9') return false;
    long v = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > 9) return false;
        v = v * 10 + (*p++ - '0');
    }
    value = int(v);
    return true;
}

// No more pieces beyond the original set than pawns gone to promotion (so at most sixteen men).
// The move lists rely on it: such a side never has more than 256 pseudo-legal moves (a board full
// of queens has more), and no move can break it.
bool materialCanArise(const Board& b, int colour) {
    const auto count = [&](uchar type) { return popCount(b.bitboards[getColorPiece(colour, type)]); };
    const auto beyond = [&](uchar type, int original) { return std::max(count(type) - original, 0); };
    const int promoted = beyond(QUEEN, 1) + beyond(ROOK, 2) + beyond(BISHOP, 2) + beyond(KNIGHT, 2);
    return count(PAWN) + promoted <= 8;
}

} // namespace

// Reads FEN text into a scratch board first; the position is taken over only when it is usable:
// eight ranks of eight squares, only piece letters and digits 1-8, one king per side, material
// that promotions can explain, the side not to move not in check, and a game ply below MAX_GAME_PLIES.
// Castling rights without their king and rook, and en passant squares that no double step can have produced,
// are dropped. Missing castling, en passant and counter fields default to "-", "-", 0 and 1.
bool Board::setFen(const char* fen, bool chess960, std::string* problems) {
    const auto reject = [problems](const char* why) {
        if (problems) *problems = why;
        return false;
    };
    if (problems) problems->clear();
    if (fen == nullptr) return reject("no text");
    static thread_local Board scratch;
    Board& b = scratch;
    std::memset(b.bitboards, 0, sizeof b.bitboards);
    std::memset(b.mailbox, 0, sizeof b.mailbox);
    b.castlingRights[0] = b.castlingRights[1] = 0;
    b.epSquare = 0;

    const char* p = skipSpaces(fen);
    for (int rank = 7; rank >= 0; --rank) {
        int file = 0;
        while (file < 8) {
            char c = *p++;
            if (c >= '1' && c <= '8') {
                file += c - '0';
            } else {
                uchar piece = (c > 0) ? NAME_TO_PIECE[uchar(c)] : 0;
                if (piece == 0 || piece == 4 || piece == 8 || piece == 12)
                    return reject("the board is not eight ranks of eight squares and pieces");
                int square = 8 * rank + file;
                b.bitboards[piece] |= 1ull << square;
                b.bitboards[(piece & 8) + 4] |= 1ull << square;
                b.mailbox[square] = piece;
                ++file;
            }
        }
        if (file != 8) return reject("the board is not eight ranks of eight squares and pieces");
        if (rank > 0 && *p++ != '/')
            return reject("the board is not eight ranks of eight squares and pieces");
    }
    if (*p == 0) return reject("no side to move");
    if (*p != ' ' && *p != '\t') return reject("the board is not eight ranks of eight squares and pieces");
    b.bitboards[OCCUPIED_SQUARES] = b.bitboards[WHITE_PIECES] | b.bitboards[BLACK_PIECES];
    b.bitboards[EMPTY_SQUARES] = ~b.bitboards[OCCUPIED_SQUARES];
    if (popCount(b.bitboards[WHITE_KING]) != 1 || popCount(b.bitboards[BLACK_KING]) != 1)
        return reject("each side needs one king, and only one");
    for (int c = 0; c < 2; ++c)
        if (!materialCanArise(b, c)) return reject("more pieces than promotions can have made");

    p = skipSpaces(p);
    if (*p == 0) return reject("no side to move");
    b.sideToMove = (*p++ == 'w') ? 0 : 1;
    if (*p != 0 && *p != ' ' && *p != '\t') return reject("the side to move is not one letter");

    // The castling geometry of the standard start, for every slot; Chess960 rights set their own.
    const uchar kingStart[2] = {4, 60}, corner[6] = {0, 7, 0, 0, 63, 56};
    for (int slot : {1, 2, 4, 5})
        b.setCastlingRook(slot, kingStart[slot / 3], corner[slot]);
    p = skipSpaces(p);
    const char* field = p;
    while (*p != 0 && *p != ' ' && *p != '\t')
        ++p;
    if (chess960) {
        readChess960Castling(b, field, p, problems);
    } else {
        for (const char* c = field; c < p; ++c) {
            const int colour = *c == 'k' || *c == 'q';
            if (*c == 'K' || *c == 'k') b.castlingRights[colour] |= 1;
            if (*c == 'Q' || *c == 'q') b.castlingRights[colour] |= 2;
        }
        // Rights need the king and the rook on their start squares: move generation takes them on trust.
        for (int c = 0; c < 2; ++c) {
            uchar rook = getColorPiece(c, ROOK);
            if (b.mailbox[kingStart[c]] != getColorPiece(c, KING)) b.castlingRights[c] = 0;
            if (b.mailbox[corner[3 * c + 1]] != rook) b.castlingRights[c] &= ~1;
            if (b.mailbox[corner[3 * c + 2]] != rook) b.castlingRights[c] &= ~2;
        }
    }
    // A move from or to the king's square ends both rights of its side, one from or to a rook's
    // square that rook's.
    std::memset(b.castlingRightsKept, 15, sizeof b.castlingRightsKept);
    for (int c = 0; c < 2; ++c) {
        if (!b.castlingRights[c]) continue;
        b.castlingRightsKept[lowestSquare(b.bitboards[colorKing(c)])] &= uchar(~(3 << 2 * c));
        for (int wing = 1; wing <= 2; ++wing)
            if (b.castlingRights[c] & wing)
                b.castlingRightsKept[b.castlingRook[3 * c + wing]] &= uchar(~(wing << 2 * c));
    }

    p = skipSpaces(p);
    if (*p >= 'a' && *p <= 'h' && p[1] >= '1' && p[1] <= '8') {
        int ep = (p[0] - 'a') + 8 * (p[1] - '1');
        p += 2;
        // Keep it only where a double step of the side that just moved can have passed.
        int pawnSquare = b.sideToMove == 0 ? ep - 8 : ep + 8;
        bool plausible = rankOf(ep) == (b.sideToMove == 0 ? 5 : 2) && b.mailbox[ep] == 0 &&
                         b.mailbox[pawnSquare] == getColorPiece(!b.sideToMove, PAWN);
        if (plausible) b.epSquare = uchar(ep);
    } else {
        while (*p != 0 && *p != ' ' && *p != '\t')
            ++p;
    }

    int halfmove = 0, fullmove = 1;
    if (readNumber(p, halfmove)) readNumber(p, fullmove);
    if (fullmove < 1) fullmove = 1;
    long ply = long(b.sideToMove) + 2L * fullmove - 2;
    if (ply >= MAX_GAME_PLIES) return reject("the move number is beyond the length of a game");

    // The side that has just moved must not be in check: its king could be taken.
    if (b.isInCheck(!b.sideToMove)) return reject("the side that has just moved is in check");

    std::memcpy(bitboards, b.bitboards, sizeof bitboards);
    std::memcpy(mailbox, b.mailbox, sizeof mailbox);
    sideToMove = b.sideToMove;
    castlingRights[0] = b.castlingRights[0];
    castlingRights[1] = b.castlingRights[1];
    std::memcpy(castlingRook, b.castlingRook, sizeof castlingRook);
    std::memcpy(castlingEmpty, b.castlingEmpty, sizeof castlingEmpty);
    std::memcpy(castlingCrossed, b.castlingCrossed, sizeof castlingCrossed);
    std::memcpy(castlingRightsKept, b.castlingRightsKept, sizeof castlingRightsKept);
    epSquare = b.epSquare;
    halfmoveClock = halfmove;
    this->ply = int(ply);
    key = computeKey();
    // Keys of an earlier game must not count as repetitions of this one.
    std::memset(keyHistory, 0, sizeof keyHistory);
    return true;
}

std::string Board::getFen() const {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            uchar piece = mailbox[8 * rank + file];
            if (piece == 0) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += PIECE_TO_NAME[piece];
        }
        if (empty) fen += char('0' + empty);
        if (rank > 0) fen += '/';
    }
    fen += sideToMove ? " b " : " w ";
    fen += castlingField(*this);
    fen += ' ';
    fen += epSquare ? squareToName(epSquare) : "-";
    fen += ' ' + std::to_string(halfmoveClock) + ' ' + std::to_string(ply / 2 + 1);
    return fen;
}
