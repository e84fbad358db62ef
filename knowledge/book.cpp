#include "knowledge/book.h"

#include <ctime>

#include "core/tables.h"
#include "knowledge/polyglotkeys.h"

namespace {

constexpr int ENTRY_BYTES = 16;

// Polyglot piece kind by engine piece code; -1 for the codes that are no pieces.
constexpr int POLYGLOT_PIECE_VALUES[16] = {-1, 1, 11, 3, -1, 5, 7, 9, -1, 0, 10, 2, -1, 4, 6, 8};

// Engine piece type by the Polyglot promotion field (none, knight, bishop, rook, queen).
constexpr uchar POLYGLOT_PROMOTION_PIECES[5] = {0, KNIGHT, BISHOP, ROOK, QUEEN};

constexpr std::uint64_t POLYGLOT_CASTLE_WHITE_KING_SIDE = 0x31D71DCE64B2C310ULL;
constexpr std::uint64_t POLYGLOT_CASTLE_WHITE_QUEEN_SIDE = 0xF165B587DF898190ULL;
constexpr std::uint64_t POLYGLOT_CASTLE_BLACK_KING_SIDE = 0xA57E6339DD2CF3A0ULL;
constexpr std::uint64_t POLYGLOT_CASTLE_BLACK_QUEEN_SIDE = 0x1EF6E6DBB1961EC9ULL;
constexpr std::uint64_t POLYGLOT_WHITE_TO_MOVE = 0xF8D626AAAF278509ULL;

// Room for every pseudo-legal move of a position.
constexpr int MOVE_BUFFER_SIZE = 512;

std::uint64_t readBigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; i++)
        value = (value << 8) | bytes[i];
    return value;
}

// Reads count bytes at offset. A short read clears the stream state again, so that one lookup
// that ran into the end of the file never leaves the book unusable for the next.
bool readAt(std::ifstream& file, std::uint64_t offset, unsigned char* bytes, int count) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes), count);
    bool complete = file.gcount() == count;
    file.clear();
    return complete;
}

// Polyglot writes castling as the king taking its own rook; everything else maps square to square.
Move translateBookMove(const Board& board, unsigned bookMove) {
    int to = (bookMove & 7) + 8 * ((bookMove >> 3) & 7);
    int from = ((bookMove >> 6) & 7) + 8 * ((bookMove >> 9) & 7);
    int promotion = (bookMove >> 12) & 7;
    if (from == 4 && board.mailbox[4] == WHITE_KING) {
        if (to == 0) return board.squaresToMove(4, 2);
        if (to == 7) return board.squaresToMove(4, 6);
    }
    if (from == 60 && board.mailbox[60] == BLACK_KING) {
        if (to == 56) return board.squaresToMove(60, 58);
        if (to == 63) return board.squaresToMove(60, 62);
    }
    uchar type = promotion < 5 ? POLYGLOT_PROMOTION_PIECES[promotion] : 0;
    return board.squaresToMove(from, to, getColorPiece(board.sideToMove, type));
}

bool isLegalMove(Board& board, Move m) {
    Move moves[MOVE_BUFFER_SIZE];
    int count = board.generateMoves(moves);
    for (int i = 0; i < count; i++) {
        if (moves[i] != m) continue;
        bool mover = board.sideToMove;
        board.move(m);
        bool legal = !board.isInCheck(mover);
        board.undoMove(m);
        return legal;
    }
    return false;
}

} // namespace

OpeningBook::OpeningBook(Board& board, const std::string& path) : board(&board), path(path) {
    unsigned long seed = static_cast<unsigned long>(std::time(nullptr)) % 2147483647UL;
    random.seed(seed == 0 ? 1 : seed);
    file.open(path, std::ios::in | std::ios::binary);
}

bool OpeningBook::open(const std::string& newPath) {
    path = newPath;
    file.close();
    file.clear();
    file.open(path, std::ios::in | std::ios::binary);
    return file.is_open();
}

std::uint64_t OpeningBook::getPolyglotKey() const {
    std::uint64_t key = 0;
    for (Bitboard b = board->bitboards[OCCUPIED_SQUARES]; b; b &= b - 1) {
        int square = lowestSquare(b);
        int kind = POLYGLOT_PIECE_VALUES[board->mailbox[square] & 15];
        if (kind >= 0) key ^= POLYGLOT_PIECE_KEYS[64 * kind + square];
    }
    if (board->castlingRights[WHITE] & 1) key ^= POLYGLOT_CASTLE_WHITE_KING_SIDE;
    if (board->castlingRights[WHITE] & 2) key ^= POLYGLOT_CASTLE_WHITE_QUEEN_SIDE;
    if (board->castlingRights[BLACK] & 1) key ^= POLYGLOT_CASTLE_BLACK_KING_SIDE;
    if (board->castlingRights[BLACK] & 2) key ^= POLYGLOT_CASTLE_BLACK_QUEEN_SIDE;
    // Polyglot counts the en passant square only when a pawn of the side to move can take there.
    int ep = board->epSquare;
    if (ep != 0 && ep < 64) {
        int side = board->sideToMove;
        Bitboard pawns = board->bitboards[getColorPiece(side, PAWN)];
        if (MOVEGEN_PAWN_CAPTURES[side ^ 1][ep] & pawns) key ^= POLYGLOT_ENPASSANT_KEYS[fileOf(ep)];
    }
    if (board->sideToMove == WHITE) key ^= POLYGLOT_WHITE_TO_MOVE;
    return key;
}

int OpeningBook::findPolyglotEntries(unsigned long long key, Move* moves, unsigned short* weights) {
    if (!file.is_open()) return 0;
    file.clear();
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    file.clear();
    if (size < ENTRY_BYTES) return 0;
    std::uint64_t entries = static_cast<std::uint64_t>(size) / ENTRY_BYTES; // a torn last entry is ignored

    // First entry whose key is not below the searched one.
    std::uint64_t lo = 0, hi = entries;
    unsigned char bytes[ENTRY_BYTES];
    while (lo < hi) {
        std::uint64_t mid = lo + (hi - lo) / 2;
        if (!readAt(file, mid * ENTRY_BYTES, bytes, 8)) return 0;
        if (readBigEndian(bytes, 8) < key)
            lo = mid + 1;
        else
            hi = mid;
    }

    int count = 0;
    for (std::uint64_t i = lo; i < entries && count < MAX_BOOK_ENTRIES; i++) {
        if (!readAt(file, i * ENTRY_BYTES, bytes, ENTRY_BYTES)) break;
        if (readBigEndian(bytes, 8) != key) break;
        unsigned bookMove = static_cast<unsigned>(readBigEndian(bytes + 8, 2));
        if (bookMove == 0) continue;
        moves[count] = translateBookMove(*board, bookMove);
        weights[count] = static_cast<unsigned short>(readBigEndian(bytes + 10, 2));
        count++;
    }
    return count;
}

Move OpeningBook::selectRandomMove() {
    std::uint64_t key = getPolyglotKey();
    if (!file.is_open() || !board->canMakeMove()) return NO_MOVE;
    Move moves[MAX_BOOK_ENTRIES];
    unsigned short weights[MAX_BOOK_ENTRIES];
    int count = findPolyglotEntries(key, moves, weights);

    // A move the position does not allow (a damaged book, a key collision) is never played.
    std::uint32_t total = 0;
    for (int i = 0; i < count; i++) {
        if (weights[i] != 0 && !isLegalMove(*board, moves[i])) weights[i] = 0;
        total += weights[i];
    }
    // Entries that all weigh 0 recommend nothing: the engine searches instead.
    if (total == 0) return NO_MOVE;

    std::uniform_int_distribution<std::uint32_t> draw(0, total - 1);
    std::uint32_t r = draw(random);
    std::uint32_t sum = 0;
    for (int i = 0; i < count; i++) {
        sum += weights[i];
        if (sum > r) return moves[i];
    }
    return NO_MOVE;
}
