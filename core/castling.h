// Castling beyond the standard start: the Chess960 castling field of FEN text, the field as written
// back, and castling moves written as the king taking its own rook (e1h1), as UCI does in Chess960.
#pragma once

#include <string>

#include "core/board.h"

// The destinations of king and rook by slot (3 x colour + wing).
constexpr uchar CASTLING_KING_TO[6] = {0, 6, 2, 0, 62, 58};
constexpr uchar CASTLING_ROOK_TO[6] = {0, 5, 3, 0, 61, 59};

// Reads the castling field [begin, end) of a Chess960 position into b's rights and rooks: K/Q/k/q
// for the outermost rook on that side of the king, A-H/a-h for the rook on that file, "-" for none.
// The kings must be set up. A letter that names no rook, or names the second rook of a wing, is
// dropped and described in problems (when given).
void readChess960Castling(Board& b, const char* begin, const char* end, std::string* problems);

// The castling field as FEN writes it: KQkq where the rooks are the outermost ones, the rook's file
// (Shredder-FEN letter) for an inner rook, "-" for no rights.
std::string castlingField(const Board& b);

// The move in UCI text; with chess960, castling as the king taking its own rook.
std::string moveToUciString(const Board& b, Move m, bool chess960);

// The move word of from-to on b, castling written as the king taking its own rook (a king move
// onto an own rook that has a castling right); other moves as Board::squaresToMove reads them,
// except that a king move of two squares is only a king move. Legality is not checked.
Move chess960SquaresToMove(const Board& b, uchar from, uchar to, uchar promotion);
