// Static exchange evaluation: what a move to a square wins when both sides keep capturing there with
// their cheapest piece and either side may stop. Attacker lists are built once per target square and
// shared by every move of the list that goes there.
#include <algorithm>

#include "core/board.h"
#include "core/tables.h"
#include "search/searcher.h"

namespace {

constexpr int NO_ATTACKER_VALUE = 99901; // one more than a king: no capture possible

struct AttackerLists {
    unsigned char squares[2][32];
    int count[2];
};

void addAttackers(AttackerLists& lists, int colour, Bitboard set) {
    for (; set && lists.count[colour] < 32; set &= set - 1)
        lists.squares[colour][lists.count[colour]++] = static_cast<unsigned char>(lowestSquare(set));
}

void buildAttackerLists(const Board& board, int target, AttackerLists& lists) {
    Bitboard empty = board.bitboards[EMPTY_SQUARES];
    Bitboard diagonal = bishopAttacks(target, empty);
    Bitboard straight = rookAttacks(target, empty);
    for (int colour = WHITE; colour <= BLACK; colour++) {
        const Bitboard* own = board.bitboards + 8 * colour;
        lists.count[colour] = 0;
        addAttackers(lists, colour, own[PAWN] & MOVEGEN_PAWN_CAPTURES[colour ^ 1][target]);
        addAttackers(lists, colour, own[KNIGHT] & MOVEGEN_MASK_KNIGHT[target]);
        addAttackers(lists, colour, own[BISHOP] & diagonal);
        addAttackers(lists, colour, own[ROOK] & straight);
        addAttackers(lists, colour, own[QUEEN] & (diagonal | straight));
        addAttackers(lists, colour, own[KING] & MOVEGEN_MASK_KING[target]);
    }
}

} // namespace

void Searcher::revealSlidingAttacker(unsigned char hidden[2][32], int* hiddenCount, int usedWhite, int usedBlack,
                                     unsigned char target, unsigned char square) const {
    int s = NEXT_SQUARE_IN_DIRECTION[target][square];
    while (s != target && board->mailbox[s] == 0) s = NEXT_SQUARE_IN_DIRECTION[target][s];
    if (s == target) return;
    int code = board->mailbox[s];
    bool diagonalSlider = (code & 5) == 5 && IS_DIRECTION_DIAGONAL[target][s];
    bool straightSlider = (code & 6) == 6 && IS_DIRECTION_FILERANK[target][s];
    if (!diagonalSlider && !straightSlider) return;
    int colour = pieceColor(code);
    int used = colour == WHITE ? usedWhite : usedBlack;
    int pos = hiddenCount[colour];
    if (pos >= 32) return;
    int value = PIECE_VALUES[pieceType(code)];
    // Keep the unused part of the list in ascending value; equal values keep their order.
    while (pos > used && PIECE_VALUES[pieceType(board->mailbox[hidden[colour][pos - 1]])] > value) {
        hidden[colour][pos] = hidden[colour][pos - 1];
        pos--;
    }
    hidden[colour][pos] = static_cast<unsigned char>(s);
    hiddenCount[colour]++;
}

void Searcher::getSeeVals(int* values, Move* moves, int count) const {
    count = std::min(count, MAX_MOVES);
    if (count <= 0) return;
    bool done[MAX_MOVES] = {};
    AttackerLists lists;
    for (int i = 0; i < count; i++) {
        if (done[i]) continue;
        int target = moveTo(moves[i]);
        buildAttackerLists(*board, target, lists);
        for (int j = i; j < count; j++) {
            if (done[j] || moveTo(moves[j]) != target) continue;
            done[j] = true;
            Move m = moves[j];
            int from = moveFrom(m);
            int mover = pieceColor(movePieceCode(m));

            unsigned char hidden[2][32];
            int hiddenCount[2] = {0, 0};
            int hiddenUsed[2] = {0, 0};
            int directUsed[2] = {0, 0};
            revealSlidingAttacker(hidden, hiddenCount, 0, 0, static_cast<unsigned char>(target),
                                  static_cast<unsigned char>(from));

            int gain[64];
            int n = 0;
            gain[0] = PIECE_VALUES_SEE[pieceType(moveCaptured(m))];
            int onTarget = PIECE_VALUES_SEE[pieceType(movePieceCode(m))];
            int side = mover ^ 1;
            while (n < 62) {
                gain[n + 1] = onTarget - gain[n];
                // The side's cheapest direct attacker not yet used (the mover has already left from).
                int& d = directUsed[side];
                if (side == mover)
                    while (d < lists.count[side] && lists.squares[side][d] == from) d++;
                int directValue = d < lists.count[side]
                                      ? PIECE_VALUES_SEE[pieceType(board->mailbox[lists.squares[side][d]])]
                                      : NO_ATTACKER_VALUE;
                int& h = hiddenUsed[side];
                int hiddenValue = h < hiddenCount[side]
                                      ? PIECE_VALUES_SEE[pieceType(board->mailbox[hidden[side][h]])]
                                      : NO_ATTACKER_VALUE;
                int square;
                if (hiddenValue < directValue) {
                    square = hidden[side][h++];
                    onTarget = hiddenValue;
                } else if (directValue < NO_ATTACKER_VALUE) {
                    square = lists.squares[side][d++];
                    onTarget = directValue;
                } else {
                    break;
                }
                revealSlidingAttacker(hidden, hiddenCount, hiddenUsed[WHITE], hiddenUsed[BLACK],
                                      static_cast<unsigned char>(target), static_cast<unsigned char>(square));
                n++;
                side ^= 1;
            }
            for (int k = n - 1; k >= 0; k--) gain[k] = std::min(gain[k], -gain[k + 1]);
            values[j] = gain[0];
        }
    }
}
