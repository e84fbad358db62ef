// Every long-lived object of the engine, in one translation unit so that they are constructed in
// the order written here: each object is built after the ones it reads while being built.
#include "frontend/globals.h"

#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "frontend/output.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/player.h"
#include "search/searcher.h"
#include "search/strength.h"
#include "search/threads.h"

// Built first and so destroyed last: the thinking thread, which the player's destructor joins, may
// still be stopping the helpers.
SearchThreads searchThreads;
int searchThreadCount = 1;
int moveOverheadMs = 0;
StrengthLimit strength;
Board board;        // all zeros until a position is set
Board xboard_board; // all zeros until a position is set
std::vector<Move> moveList;
// The player only stores the addresses of the objects below; it uses none of them while being built.
Player player(board, evaluator, tb, openingbook, searcher, showThinking, sendMove, sendGameOver);
// The pawn and transposition tables are made by main() once the command line has given their sizes:
// until then the evaluator has a table without entries and the searcher none.
Evaluator evaluator(board, 0);
NnueEvaluator nnueEvaluator(board, nnueNetInForce());
Tablebase tb;
OpeningBook openingbook(board, DEFAULT_OPENINGBOOK_PATH);
Searcher searcher(&board, &evaluator, &tb, &openingbook, false);
int xboard_state = XBOARD_STATE_FORCE;
bool post = false;
bool xboard_show_extra_info = false;
