/*
 * Unpacks a move word into squares, pieces and flags and writes them as text, without needing a
 * board. The forms differ in how they treat promotions and the special values.
 */
#include "core/movetext.h"

std::string moveToString(Move m) {
    if (!isRealMove(m)) return "";
    std::string text = squareToName(uchar(moveFrom(m))) + squareToName(uchar(moveTo(m)));
    // Codes from 8 up are the black pieces, whose lower-case letter is used whichever side
    // promotes.
    if (int promotion = movePromotion(m)) text += PIECE_TO_NAME[8 + (promotion & 7)];
    return text;
}

std::string moveToXboardStr(Move m) {
    std::string text = squareToName(uchar(moveFrom(m))) + squareToName(uchar(moveTo(m)));
    if (int promotion = movePromotion(m)) text += PIECE_TO_NAME[promotion & 7];
    return text;
}

std::string debugMoveToString(Move m) {
    // The special values are matched first, since the code below would read them as squares and
    // pieces.
    if (m == NULL_MOVE) return "null";
    if (m == HASH_TABLE_MARKER) return "<HT>";
    if (m == NO_MOVE) return "none";
    std::string text;
    if (char letter = PIECE_TO_NAME[movePieceCode(m)]) text += letter;
    text += squareToName(uchar(moveFrom(m)));
    if (int captured = moveCaptured(m)) {
        text += "(x";
        if (char letter = PIECE_TO_NAME[captured]) text += letter;
        text += ")";
    } else {
        text += "-";
    }
    text += squareToName(uchar(moveTo(m)));
    if (moveIsEnPassant(m)) text += "ep";
    if (int castle = moveCastle(m)) text += castle == 1 ? "0-0" : "0-0-0";
    if (int promotion = movePromotion(m)) {
        if (char letter = PIECE_TO_NAME[promotion]) text += letter;
    }
    return text;
}
