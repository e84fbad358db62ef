// What the engine tells the interface in xboard mode: the thinking line, the engine's move, the
// result line. Each line is built first and written whole under outputMutex, so lines of the thinking
// thread and of the driver never interleave.
#pragma once

#include <mutex>
#include <string>

#include "core/types.h"
#include "search/searchrun.h"

// Guards standard output and the interface's record of the game (xboard_board, moveList), which the
// thinking thread changes in sendMove while the driver reads and changes it between commands. Never
// taken while the player's mutex is awaited.
extern std::mutex outputMutex;

// Writes text to standard output in one piece and flushes it; takes outputMutex.
void writeOutput(const std::string& text);
// The same when the caller already holds outputMutex.
void writeOutputLocked(const std::string& text);

// Score conversion for the interface: mate-range scores become 32767 minus the plies to the mate
// counted from the interface's position at game ply `interfacePly`.
int interfaceScore(int score, int interfacePly);

// The thinking line (written only when post is on). pv is zero-terminated.
void showThinking(const ThinkingLine& thinking);
// The engine plays move: it is made on xboard_board, appended to moveList and sent as "move ...".
void sendMove(Move move);
// The player's game-over callback: the engine has no legal move. Nothing to say.
void sendGameOver();
// The result line for +1 (White wins), 0 (draw) or -1 (Black wins); the driver then stops answering
// moves (force mode).
void sendGameOver(int result);
