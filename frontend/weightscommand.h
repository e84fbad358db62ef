// Weight sets on the command line: `--weights=FILE` in every mode, and `morvakin weights`, which
// prints the built-in set (or the set of a --weights file) in the format files are read in.
#pragma once

#include <string>
#include <vector>

// The path of the last --weights option read by the command line parser; empty for the built-in set.
extern std::string weightsFilePath;

// Makes the set of a file active; an empty path keeps the built-in set. A file that is refused is
// reported on standard error ("morvakin: FILE:LINE: reason"); the caller then ends with status 1.
bool loadStartupWeights(const std::string& path);

// For the commands that run before the option parser (bench, weights): takes every "--weights=FILE"
// word out of the words, keeping their order otherwise, and gives the last file's path (empty when
// there was none).
std::string takeWeightsWords(std::vector<char*>& words);

// `morvakin weights`: prints the active set to standard output. args are the words after "weights";
// returns the exit status (2 for any word).
int weightsCommand(int argc, char** argv);
