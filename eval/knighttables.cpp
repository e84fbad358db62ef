/*
 * Multiplies the active set's knight weights by a distance for every colour and square, so the
 * tables are stale until refilled after a weight change.
 */
#include "eval/knighttables.h"

#include <cstdlib>

#include "eval/weights.h"

int KNIGHT_POSITION_BONUS_MG[2][64];
int KNIGHT_POSITION_BONUS_EG[2][64];

void initKnightPositionTables() {
    // fd: 0 for files c-f, 1 for b and g, 2 for a and h.
    constexpr int FILE_DISTANCE[8] = {2, 1, 0, 0, 0, 0, 1, 2};
    for (int colour = 0; colour < 2; ++colour) {
        for (int square = 0; square < 64; ++square) {
            int rank = square >> 3;
            int relativeRank = colour == 0 ? rank : 7 - rank;
            // A white knight on a1 gets 2 + 5 = 7, one on e6 gets 0.
            int distance = FILE_DISTANCE[square & 7] + std::abs(relativeRank - 5);
            KNIGHT_POSITION_BONUS_MG[colour][square] = activeWeights.knightDistance.mg * distance;
            KNIGHT_POSITION_BONUS_EG[colour][square] = activeWeights.knightDistance.eg * distance;
        }
    }
}
