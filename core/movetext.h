// The three text forms of a move: thinking output, the interface's "move" line, and debugging.
#pragma once

#include <string>

#include "core/types.h"

std::string moveToString(Move m);      // e7e8q; empty for the special values
std::string moveToXboardStr(Move m);   // e7e8Q; real moves only
std::string debugMoveToString(Move m); // Pe7-e8Q, Pe5(xp)d6ep, Ke1-g10-0, "null", "<HT>", "none"
