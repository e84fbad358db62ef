// The gravity histories of quiet moves: a score per move that a cutoff raises and a failed try lowers,
// each change scaled down as the score nears its bound, so that old results fade as new ones arrive.
#include <algorithm>
#include <cstdlib>

#include "core/board.h"
#include "search/searcher.h"

namespace {
// The change a cutoff at this depth brings: it grows with the square of the depth, up to a ceiling.
int historyBonus(int plies) { return std::min(16 * plies * plies + 128 * std::max(plies - 1, 0), 1536); }

void applyGravity(std::int16_t& entry, int change) {
    const int value = entry + change - entry * std::abs(change) / QUIET_HISTORY_MAX;
    entry = std::int16_t(std::clamp(value, -QUIET_HISTORY_MAX, QUIET_HISTORY_MAX));
}
} // namespace

void Searcher::continuationRows(std::int16_t* rows[2]) const {
    const int p = board->ply;
    for (int back = 1; back <= 2; back++) {
        rows[back - 1] = nullptr;
        if (p - back < rootPly) continue;
        const Move m = pathMoves[p - back];
        if (isRealMove(m)) rows[back - 1] = contHistory + pieceToIndex(m) * PIECE_TO_SIZE;
    }
}

void Searcher::updateQuietHistories(const Move* list, int cut, int plies, std::int16_t* const rows[2]) {
    const int bonus = historyBonus(plies);
    auto update = [&](Move m, int change) {
        applyGravity(quietHistory[m & 0xFFFF], change);
        const int index = pieceToIndex(m);
        if (rows[0]) applyGravity(rows[0][index], change);
        if (rows[1]) applyGravity(rows[1][index], change);
    };
    update(list[cut], bonus);
    for (int k = 0; k < cut; k++)
        if (moveCaptured(list[k]) == 0 && movePromotion(list[k]) == 0) update(list[k], -bonus);
}
