#include "core/perft.h"

#include "core/tables.h"

Move moves[MAX_PERFT_DEPTH + 1][256];
std::uint64_t moveless, promotions, castles, capts, eps;

namespace {

std::uint64_t perftRecursive(Board* board, int depth) {
    if (depth == 0) return 1;
    Move* row = moves[depth];
    const int n = board->generateMoves(row);
    const bool mover = board->sideToMove;
    // Out of check, most moves cannot expose the king: exposedKing tests only the lines that can.
    const bool inCheck = board->isInCheck(mover);
    const int king = lowestSquare(board->bitboards[colorKing(mover)]);
    std::uint64_t count = 0;
    for (int i = 0; i < n; ++i) {
        board->move(row[i]);
        const bool attacked = inCheck ? board->isInCheck(mover) : board->exposedKing(row[i], king);
        // A legal move at the last level is a leaf: counted here, without a call for it.
        if (!attacked) count += depth == 1 ? 1 : perftRecursive(board, depth - 1);
        board->undoMove(row[i]);
    }
    return count;
}

} // namespace

std::uint64_t perft(Board* board, int depth, bool /*detailed*/) {
    if (depth < 0 || depth > MAX_PERFT_DEPTH) return 0;
    // Every level makes a move: the game's history must have room for all of them.
    if (board->ply + depth > MAX_GAME_PLIES) return 0;
    return perftRecursive(board, depth);
}
