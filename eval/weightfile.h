// Weight sets as text: one weight a line, "NAME value [value...]", in any order; "#" starts a
// comment that runs to the end of the line, and blank lines are skipped. Every weight of the list
// (eval/weightlist.h) appears exactly once with all its values, each a whole number in the
// weight's range.
#pragma once

#include <iosfwd>
#include <string>

#include "eval/weights.h"

// Writes a set, with a comment line per group of the list and one after each weight naming what its
// values stand for and their range.
void printWeights(std::ostream& out, const EvalWeights& set);

// Reads a set from text; fileName only goes into the message. On success fills set (derived tables
// included) and returns true; otherwise leaves set as it was and returns false with error set to
// "FILE:LINE: reason".
bool readWeights(std::istream& in, const std::string& fileName, EvalWeights& set, std::string& error);

// The same from a file; a file that cannot be opened or read is refused with "FILE: reason".
bool loadWeightsFile(const std::string& path, EvalWeights& set, std::string& error);
