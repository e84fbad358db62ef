// Counting the leaves of the legal move tree, for checking move generation.
#pragma once

#include <cstdint>

#include "core/board.h"

constexpr int MAX_PERFT_DEPTH = 99;

// Row d holds the moves generated at remaining depth d.
extern Move moves[MAX_PERFT_DEPTH + 1][256];
// Counters of the detailed form; shown by the console, never added to.
extern std::uint64_t moveless, promotions, castles, capts, eps;

// Leaf count to the given depth; depths outside 0-99 count nothing and return 0.
std::uint64_t perft(Board* board, int depth, bool detailed);
