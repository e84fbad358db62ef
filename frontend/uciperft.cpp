/*
 * Splits a perft count by root move: each generated move is made on b, counted unless it leaves
 * the mover in check, and taken back.
 */
#include "frontend/uciperft.h"

#include <cstdint>

#include "core/castling.h"
#include "core/perft.h"

std::string perftReport(Board& b, int depth, bool chess960) {
    Move root[256];
    const int count = b.generateMoves(root);
    const bool mover = b.sideToMove;
    std::uint64_t total = 0;
    std::string text;
    for (int i = 0; i < count; ++i) {
        b.move(root[i]);
        if (!b.isInCheck(mover)) {
            // At depth 1 the position after the move is the leaf itself.
            const std::uint64_t leaves = depth == 1 ? 1 : perft(&b, depth - 1, false);
            total += leaves;
            text += moveToUciString(b, root[i], chess960) + ": " + std::to_string(leaves) + "\n";
        }
        b.undoMove(root[i]);
    }
    return text + "\nNodes searched: " + std::to_string(total) + "\n\n";
}
