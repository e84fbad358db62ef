#include "core/perft.h"

Move moves[MAX_PERFT_DEPTH + 1][256];
std::uint64_t moveless, promotions, castles, capts, eps;

namespace {

std::uint64_t perftRecursive(Board* board, int depth) {
    if (depth == 0) return 1;
    Move* row = moves[depth];
    const int n = board->generateMoves(row);
    const bool mover = board->sideToMove;
    std::uint64_t count = 0;
    for (int i = 0; i < n; ++i) {
        board->move(row[i]);
        if (!board->isInCheck(mover)) count += perftRecursive(board, depth - 1);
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
