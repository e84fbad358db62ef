// The strong search's state of each node on the path, one entry a game ply: the node's moves and
// their ordering values, its killers (kept from one search to the next, like the rows they came
// from) and its static evaluation. Entries are zeroed at first.
#pragma once

#include <cassert>

#include "core/board.h"
#include "core/types.h"

constexpr int MAX_MOVES = 256;               // moves per node list
constexpr int PLY_ROWS = MAX_GAME_PLIES + 1; // per-ply rows, indexed by the board's game ply 0..2000
constexpr int NO_EVAL = -1000000;            // a static evaluation not computed (in check)

struct SearchStackEntry {
    Move moves[MAX_MOVES];
    int values[MAX_MOVES]; // exchange values of captures, history scores of quiet moves
    Move killers[2];
    int staticEval;

    void addKiller(Move m) {
        if (killers[0] != m) killers[1] = killers[0];
        killers[0] = m;
    }
    void clearKillers() { killers[0] = killers[1] = NO_MOVE; }
};

class SearchStack {
  public:
    // A node at game ply p (below MAX_GAME_PLIES: no node searches moves past the game histories)
    // uses its own entry and the next one's killers, and reads the evaluation two plies up.
    static constexpr int ENTRIES = PLY_ROWS;

    SearchStack();
    ~SearchStack();
    SearchStack(const SearchStack&) = delete;
    SearchStack& operator=(const SearchStack&) = delete;

    SearchStackEntry& at(int ply) {
        assert(ply >= 0 && ply < ENTRIES);
        return entries[ply];
    }
    // Forgets the killers.
    void clearKillers();

  private:
    SearchStackEntry* entries;
};
