#include "core/types.h"

std::string squareToName(uchar square) {
    return std::string{char('a' + (square & 7)), char('1' + ((square >> 3) & 7))};
}

uchar getColorPiece(bool colour, uchar type) {
    if (type == 0 || type > 7) return 0;
    return colour ? uchar(type + 8) : type;
}
