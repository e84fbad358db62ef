// Several best lines at the root. With more than one line wanted, every iteration of the root search
// makes one pass per line: pass k searches the root moves below the k lines already found and puts
// its best one in place k. The lines keep their own principal variations here, in storage that
// exists before any search, so that a running search allocates nothing.
#pragma once

#include "core/types.h"

constexpr int MAX_ROOT_LINES = 256;  // more than any position has legal moves
constexpr int ROOT_LINE_MOVES = 128; // a line's principal variation, its terminating 0 included

class RootLines {
  public:
    int wanted = 1; // lines asked for; 1: the search keeps to its single best line
    int count = 0;  // lines of the last finished iteration
    int scores[MAX_ROOT_LINES] = {};
    Move moves[MAX_ROOT_LINES] = {}; // the root move of each line of the last finished iteration
    Move pvs[MAX_ROOT_LINES][ROOT_LINE_MOVES] = {};

    bool several() const { return wanted > 1; }

    // Line k's variation becomes pv up to its first 0, cut short where the storage ends.
    void storePv(int line, const Move* pv);

    // Orders lines 0..count-1 by score, best first, keeping equal ones in their order; the root moves
    // and their scores in front of the root list go along with them.
    void sort(Move* rootMoves, int* rootScores, int lineCount);
};
