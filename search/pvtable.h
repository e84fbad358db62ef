// Helpers for the triangular principal-variation table: a line is read from a column onwards up to
// its first 0.
#pragma once

#include "search/searcher.h"

// Clears row from column up to the first 0.
inline void clearPvRow(Move (*pv)[MAX_SEARCH_PLY], int row, int column) {
    for (int k = column; k < MAX_SEARCH_PLY && pv[row][k] != NO_MOVE; k++)
        pv[row][k] = NO_MOVE;
}

// Row dst from column becomes row src from column up to its first 0; the rest of dst is cleared.
inline void copyPvRow(Move (*pv)[MAX_SEARCH_PLY], int dst, int src, int column) {
    int k = column;
    for (; k < MAX_SEARCH_PLY && pv[src][k] != NO_MOVE; k++)
        pv[dst][k] = pv[src][k];
    clearPvRow(pv, dst, k);
}

// Row becomes [move, HASH_TABLE_MARKER] from column on: the rest of the line is in the table.
inline void setPvFromTable(Move (*pv)[MAX_SEARCH_PLY], int row, int column, Move move) {
    pv[row][column] = move;
    pv[row][column + 1] = HASH_TABLE_MARKER;
    clearPvRow(pv, row, column + 2);
}
