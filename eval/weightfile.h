// Weight sets as text: one weight a line, "NAME value [value...]", in any order; "#" starts a
// comment that runs to the end of the line, and blank lines are skipped. Every weight of the list
// (eval/weightlist.h) appears exactly once with all its values, each a whole number in the
// weight's range; only the weights added to the list later (WeightInfo::optional) may be left out,
// and then take their built-in values, so that files written before them still load.
//
// A file may also give values of other layers (the search's parameters), one a line, "NAME value".
// The weights are then all or none: a file that gives such values may leave every weight out; one
// that gives none must give every weight but the optional ones (so an empty file is refused).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "eval/weights.h"

// Writes a set, every weight of the list, with a comment after each weight naming what its values
// stand for and their range, and one before the first of the optional weights.
void printWeights(std::ostream& out, const EvalWeights& set);

// Reads a set from text; fileName only goes into the message. On success fills set (derived tables
// included) and returns true; otherwise leaves set as it was and returns false with error set to
// "FILE:LINE: reason".
bool readWeights(std::istream& in, const std::string& fileName, EvalWeights& set, std::string& error);

// The same from a file; a file that cannot be opened or read is refused with "FILE: reason".
bool loadWeightsFile(const std::string& path, EvalWeights& set, std::string& error);

// A single value a file may give on its own line besides the weights: any of them, each at most once.
struct NamedValue {
    const char* name;
    int min, max; // the sane range, both ends included
};

// What a file gave besides the set.
struct WeightFileValues {
    bool weightsGiven = false;
    std::vector<int> values; // of the named values, in the order they were asked for
    std::vector<int> lines;  // the line each named value was given on; 0: not given
};

// Reads weights and named values; the rules and the messages are those of readWeights. On success
// fills set (derived tables included) only when the file gave the weights, and fills found;
// otherwise leaves both as they were. No name may be both a weight and a named value.
bool readWeightFile(std::istream& in, const std::string& fileName, const std::vector<NamedValue>& named,
                    EvalWeights& set, WeightFileValues& found, std::string& error);

// The same from a file.
bool loadWeightFile(const std::string& path, const std::vector<NamedValue>& named, EvalWeights& set,
                    WeightFileValues& found, std::string& error);
