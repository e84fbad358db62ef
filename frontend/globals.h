// The engine's long-lived objects, wired to each other before main() runs (globals.cpp builds them
// in dependency order in one translation unit).
#pragma once

#include <vector>

#include "core/board.h"
#include "core/types.h"
#include "knowledge/book.h"      // DEFAULT_OPENINGBOOK_PATH
#include "knowledge/tablebase.h" // DEFAULT_TABLEBASE_PATH

class Evaluator;
class NnueEvaluator;
class Searcher;
class Player;
class SearchThreads;
class StrengthLimit;

// Modes of the xboard driver (xboard_state).
constexpr int XBOARD_STATE_PLAYING = 0;   // the engine plays player.engineColour and answers moves
constexpr int XBOARD_STATE_FORCE = 1;     // moves are only recorded
constexpr int XBOARD_STATE_ANALYZING = 2; // the engine analyses and never moves

extern Board board;        // the position the engine thinks on
extern Board xboard_board; // the game as the interface sees it
extern Evaluator evaluator;
extern NnueEvaluator nnueEvaluator; // the net's evaluator of the thinking thread, on board
extern Tablebase tb;
extern OpeningBook openingbook;
extern Searcher searcher;
extern Player player;
extern SearchThreads searchThreads; // the searcher's helper threads
extern int searchThreadCount;       // search threads in all, from the command line
extern int moveOverheadMs;          // milliseconds kept back per move, from the command line
extern StrengthLimit strength;      // the rating the engine plays at, when limited (--elo, UCI_Elo)
extern std::vector<Move> moveList;  // the moves made on xboard_board, in order
extern int xboard_state;
extern bool post;                   // thinking lines are written
extern bool xboard_show_extra_info; // thinking lines carry selective depth and tablebase hits
