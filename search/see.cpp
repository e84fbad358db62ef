// Static exchange evaluation: what a move to a square wins when both sides keep capturing there with
// their cheapest piece and either side may stop.
//
// The attackers of the target are bitboards. A piece that captures leaves the set of occupied
// squares, which may open a line for a slider standing behind it: that slider joins its side's
// hidden list. A side captures with its cheapest direct attacker (pawns, knights, bishops, rooks,
// queens, king; lowest square first), unless its first unused hidden slider is strictly cheaper.
// The hidden list keeps its unused part in ascending value, equal values in the order they were
// revealed.
#include <algorithm>

#include "core/board.h"
#include "core/tables.h"
#include "search/searcher.h"

namespace {

constexpr int NO_ATTACKER_VALUE = 99901; // one more than a king: no capture possible

struct Exchange {
    const Board& board;
    int target;
    Bitboard empty;         // empty squares, plus the squares of pieces that have captured
    Bitboard diagonalXrays; // bishops and queens on a diagonal through the target not yet attacking
    Bitboard straightXrays; // rooks and queens on a file or rank through the target not yet attacking
    unsigned char hidden[2][32];
    int hiddenCount[2] = {0, 0};
    int hiddenUsed[2] = {0, 0};

    Exchange(const Board& b, int t, Bitboard e, Bitboard diagonal, Bitboard straight)
        : board(b), target(t), empty(e), diagonalXrays(diagonal), straightXrays(straight) {}

    // The piece on square has left: the slider it was hiding, if any, joins its side's hidden list.
    void reveal(int square) {
        Bitboard found;
        if (diagonalXrays && IS_DIRECTION_DIAGONAL[target][square])
            found = bishopAttacks(target, empty) & diagonalXrays;
        else if (straightXrays && IS_DIRECTION_FILERANK[target][square])
            found = rookAttacks(target, empty) & straightXrays;
        else
            return;
        if (!found) return;
        int s = lowestSquare(found);
        int code = board.mailbox[s];
        int colour = pieceColor(code);
        int pos = hiddenCount[colour];
        if (pos >= 32) return;
        diagonalXrays &= ~SQUARE_TO_BITBOARD[s];
        straightXrays &= ~SQUARE_TO_BITBOARD[s];
        int value = PIECE_VALUES[pieceType(code)];
        while (pos > hiddenUsed[colour] &&
               PIECE_VALUES[pieceType(board.mailbox[hidden[colour][pos - 1]])] > value) {
            hidden[colour][pos] = hidden[colour][pos - 1];
            pos--;
        }
        hidden[colour][pos] = static_cast<unsigned char>(s);
        hiddenCount[colour]++;
    }
};

// The cheapest of a side's direct attackers: its square and value (NO_ATTACKER_VALUE when none).
inline int cheapestDirect(const Bitboard* own, Bitboard attackers, int& square) {
    if (!attackers) return NO_ATTACKER_VALUE;
    Bitboard set;
    int value;
    if ((set = attackers & own[PAWN])) {
        value = PIECE_VALUES_SEE[PAWN];
    } else if ((set = attackers & own[KNIGHT])) {
        value = PIECE_VALUES_SEE[KNIGHT];
    } else if ((set = attackers & own[BISHOP])) {
        value = PIECE_VALUES_SEE[BISHOP];
    } else if ((set = attackers & own[ROOK])) {
        value = PIECE_VALUES_SEE[ROOK];
    } else if ((set = attackers & own[QUEEN])) {
        value = PIECE_VALUES_SEE[QUEEN];
    } else {
        set = attackers;
        value = PIECE_VALUES_SEE[KING];
    }
    square = lowestSquare(set);
    return value;
}

} // namespace

void Searcher::getSeeVals(int* values, Move* moves, int count) const {
    count = std::min(count, MAX_MOVES);
    const Board& b = *board;
    const Bitboard* bb = b.bitboards;
    const Bitboard empty = bb[EMPTY_SQUARES];
    const Bitboard diagonalSliders = bb[BISHOP] | bb[QUEEN] | bb[8 + BISHOP] | bb[8 + QUEEN];
    const Bitboard straightSliders = bb[ROOK] | bb[QUEEN] | bb[8 + ROOK] | bb[8 + QUEEN];
    int lastTarget = -1;
    Bitboard attackers = 0; // direct attackers of lastTarget, both sides
    for (int i = 0; i < count; i++) {
        const Move m = moves[i];
        const int target = moveTo(m);
        if (target != lastTarget) {
            lastTarget = target;
            attackers = (bb[PAWN] & MOVEGEN_PAWN_CAPTURES[BLACK][target]) |
                        (bb[8 + PAWN] & MOVEGEN_PAWN_CAPTURES[WHITE][target]) |
                        ((bb[KNIGHT] | bb[8 + KNIGHT]) & MOVEGEN_MASK_KNIGHT[target]) |
                        ((bb[KING] | bb[8 + KING]) & MOVEGEN_MASK_KING[target]) |
                        (diagonalSliders & bishopAttacks(target, empty)) |
                        (straightSliders & rookAttacks(target, empty));
        }
        const int from = moveFrom(m);
        const Bitboard fromBit = SQUARE_TO_BITBOARD[from];
        const int mover = pieceColor(movePieceCode(m));
        Bitboard direct[2] = {attackers & bb[colorPieces(WHITE)], attackers & bb[colorPieces(BLACK)]};
        direct[mover] &= ~fromBit;

        const Bitboard known = attackers | fromBit;
        const Bitboard diagonalXrays = diagonalSliders & MOVEGEN_LINES_DIAGONAL[target] & ~known;
        const Bitboard straightXrays = straightSliders & MOVEGEN_LINES_STRAIGHT[target] & ~known;
        int gain[64];
        gain[0] = PIECE_VALUES_SEE[pieceType(moveCaptured(m))];
        // Nothing of the other side attacks the square, not even from behind: no exchange follows.
        if (!direct[mover ^ 1] && !((diagonalXrays | straightXrays) & bb[colorPieces(mover ^ 1)])) {
            values[i] = gain[0];
            continue;
        }

        Exchange ex{b, target, empty | fromBit, diagonalXrays, straightXrays};
        ex.reveal(from);
        int n = 0;
        int onTarget = PIECE_VALUES_SEE[pieceType(movePieceCode(m))];
        int side = mover ^ 1;
        while (n < 62) {
            gain[n + 1] = onTarget - gain[n];
            int square = 0;
            const int directValue = cheapestDirect(bb + 8 * side, direct[side], square);
            int& h = ex.hiddenUsed[side];
            const int hiddenValue = h < ex.hiddenCount[side]
                                        ? PIECE_VALUES_SEE[pieceType(b.mailbox[ex.hidden[side][h]])]
                                        : NO_ATTACKER_VALUE;
            if (hiddenValue < directValue) {
                square = ex.hidden[side][h++];
                onTarget = hiddenValue;
            } else if (directValue < NO_ATTACKER_VALUE) {
                direct[side] &= ~SQUARE_TO_BITBOARD[square];
                onTarget = directValue;
            } else {
                break;
            }
            ex.empty |= SQUARE_TO_BITBOARD[square];
            ex.reveal(square);
            n++;
            side ^= 1;
        }
        for (int k = n - 1; k >= 0; k--)
            gain[k] = std::min(gain[k], -gain[k + 1]);
        values[i] = gain[0];
    }
}
