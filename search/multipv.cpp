/*
 * Keeps each root line's move, score and variation under one index.
 */
#include "search/multipv.h"

#include <utility>

void RootLines::storePv(int line, const Move* pv) {
    Move* row = pvs[line];
    int k = 0;
    // Stops one short of the row's end: at most 127 moves are copied and the terminator still
    // fits.
    for (; k < ROOT_LINE_MOVES - 1 && pv[k] != NO_MOVE; k++)
        row[k] = pv[k];
    row[k] = NO_MOVE;
}

void RootLines::sort(Move* rootMoves, int* rootScores, int lineCount) {
    // Insertion sort: the passes leave the lines nearly in order already.
    for (int i = 1; i < lineCount; i++)
        for (int k = i; k > 0 && rootScores[k - 1] < rootScores[k]; k--) {
            // All three swap together; scores 30, 10, 20 become 30, 20, 10.
            std::swap(rootMoves[k - 1], rootMoves[k]);
            std::swap(rootScores[k - 1], rootScores[k]);
            std::swap(pvs[k - 1], pvs[k]);
        }
    count = lineCount;
    for (int k = 0; k < lineCount; k++) {
        scores[k] = rootScores[k];
        moves[k] = rootMoves[k];
    }
}
