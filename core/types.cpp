/*
 * Spells a square index in algebraic notation: 28 gives "e4".
 */
#include "core/types.h"

std::string squareToName(uchar square) {
    return std::string{char('a' + (square & 7)), char('1' + ((square >> 3) & 7))};
}
