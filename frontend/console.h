// The development console: a FEN, then moves and test commands on standard input; a full report of
// the position (diagram, FEN, keys, book moves, evaluation, tablebase result, pseudo-legal moves)
// before every command. Works on the global board, evaluator and searcher on the main thread.
#pragma once

// Runs until standard input ends.
void console();
