// "go perft N" of the UCI mode: the leaf count below every legal root move, as UCI engines print it.
#pragma once

#include <string>

#include "core/board.h"

// The lines "move: count" for every legal move of b, a blank line, "Nodes searched: total" and a
// blank line, each ending in a line break; with chess960, castling written as the king taking its
// own rook. b is left as it was. The depth is 1 to MAX_PERFT_DEPTH, and b's history must have
// room for that many moves.
std::string perftReport(Board& b, int depth, bool chess960);
