// The engine's shared vocabulary: squares, colours, piece codes, bitboards and the move word.
#pragma once

#include <cstdint>
#include <string>

using uchar = unsigned char;
using Bitboard = std::uint64_t;
using Move = std::uint32_t;

// Squares: 8 x rank + file, a1 = 0, h1 = 7, a8 = 56, h8 = 63.
constexpr int fileOf(int square) { return square & 7; }
constexpr int rankOf(int square) { return square >> 3; }

// Sets are walked from the lowest square upwards:
//   for (Bitboard b = set; b; b &= b - 1) { int s = lowestSquare(b); ... }
inline int lowestSquare(Bitboard b) { return __builtin_ctzll(b); }

// Number of squares in a set. Without the processor's popcount instruction enabled, the compiler's
// builtin calls a library routine; the inline bit-twiddling count is several times faster there.
inline int popCount(Bitboard b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#else
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((b * 0x0101010101010101ULL) >> 56);
#endif
}

constexpr int WHITE = 0;
constexpr int BLACK = 1;

// Piece codes: the low three bits are the type, bit 3 the colour.
constexpr uchar PAWN = 1;
constexpr uchar KING = 2;
constexpr uchar KNIGHT = 3;
constexpr uchar BISHOP = 5;
constexpr uchar ROOK = 6;
constexpr uchar QUEEN = 7;

constexpr uchar WHITE_PAWN = 1, WHITE_KING = 2, WHITE_KNIGHT = 3, WHITE_BISHOP = 5, WHITE_ROOK = 6,
                WHITE_QUEEN = 7;
constexpr uchar BLACK_PAWN = 9, BLACK_KING = 10, BLACK_KNIGHT = 11, BLACK_BISHOP = 13, BLACK_ROOK = 14,
                BLACK_QUEEN = 15;

// The four codes that are no pieces index aggregate sets in Board::bitboards.
constexpr int EMPTY_SQUARES = 0;
constexpr int WHITE_PIECES = 4;
constexpr int OCCUPIED_SQUARES = 8;
constexpr int BLACK_PIECES = 12;

constexpr int pieceType(int piece) { return piece & 7; }
constexpr int pieceColor(int piece) { return (piece >> 3) & 1; }
constexpr int colorPieces(int colour) { return 8 * colour + 4; } // slot of all pieces of a colour
constexpr int colorKing(int colour) { return 8 * colour + 2; }   // slot of the king of a colour
constexpr bool isSlider(int piece) { return (piece & 4) != 0; }

constexpr int MAX_GAME_PLIES = 2000;

// The move word, from the least significant bit:
//   bits  0-7   from       origin square
//   bits  8-15  to         destination (castling: the king's destination)
//   bits 16-19  piece      moving piece with colour (castling: the king; promotion: the pawn)
//   bits 20-23  captured   captured piece with colour, 0 if none (en passant: the enemy pawn)
//   bits 24-27  promotion  piece the pawn becomes, with colour; 0 otherwise
//   bits 28-29  castle     1 king side, 2 queen side, 0 none
//   bit  30     enPassant
//   bit  31     always 0 in a real move
constexpr Move NO_MOVE = 0;
constexpr Move NULL_MOVE = 0xFFFFFFFFu;
constexpr Move HASH_TABLE_MARKER = 0xFFFFFFFEu;

constexpr Move MOVE_CASTLE_KING_SIDE = 0x10000000u;
constexpr Move MOVE_CASTLE_QUEEN_SIDE = 0x20000000u;
constexpr Move MOVE_EN_PASSANT = 0x40000000u;

constexpr int moveFrom(Move m) { return m & 0xFF; }
constexpr int moveTo(Move m) { return (m >> 8) & 0xFF; }
constexpr int movePieceCode(Move m) { return (m >> 16) & 0xF; }
constexpr int moveCaptured(Move m) { return (m >> 20) & 0xF; }
constexpr int movePromotion(Move m) { return (m >> 24) & 0xF; }
constexpr int moveCastle(Move m) { return (m >> 28) & 3; }
constexpr bool moveIsEnPassant(Move m) { return (m & MOVE_EN_PASSANT) != 0; }

// A real move is none of NO_MOVE, NULL_MOVE and HASH_TABLE_MARKER.
constexpr bool isRealMove(Move m) { return Move(m - 1) <= 0xFFFFFFFCu; }

constexpr Move makeMoveWord(int from, int to, int piece, int captured = 0, int promotion = 0) {
    return Move(from) | (Move(to) << 8) | (Move(piece) << 16) | (Move(captured) << 20) |
           (Move(promotion) << 24);
}

constexpr char PIECE_TO_NAME[16] = {0, 'P', 'K', 'N', 0, 'B', 'R', 'Q', 0, 'p', 'k', 'n', 0, 'b', 'r', 'q'};

std::string squareToName(uchar square);
// The piece code of a type (1-7) for a colour; 0 for a type outside 1-7.
constexpr uchar getColorPiece(bool colour, uchar type) {
    return (type == 0 || type > 7) ? uchar(0) : uchar(type | (int(colour) << 3));
}

// splitmix64's output function: spreads a seed over all 64 bits (seeded random choices).
constexpr std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
