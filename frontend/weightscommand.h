// Weight sets and search profiles on the command line: `--weights=FILE` and `--profile=NAME` in
// every mode, and `morvakin weights`, which prints the evaluation weights and the search parameters
// in force (built in, or of the profile and the --weights file) in the format files are read in.
#pragma once

#include <string>
#include <vector>

// The path of the last --weights option read by the command line parser; empty for the built-in set.
extern std::string weightsFilePath;

// The name of the last --profile option read by the command line parser; "design" when none.
extern std::string profileOptionName;

// Makes the weights and search parameters of a file active; an empty path keeps the built-in set.
// A file that is refused is reported on standard error ("morvakin: FILE:LINE: reason"); the caller
// then ends with status 1.
bool loadStartupWeights(const std::string& path);

// Chooses the search profile of a name; call it before loadStartupWeights, whose search parameters
// go on top. An unknown name is reported on standard error; the caller then ends with status 2.
bool useStartupProfile(const std::string& name);

// For the commands that run before the option parser (bench, weights, datagen): takes every word
// that starts with prefix ("--weights=", "--profile=") out of the words, keeping their order
// otherwise, and sets text to the last one's text after the prefix. False, text unchanged, when there
// was none.
bool takeOptionWords(std::vector<char*>& words, const char* prefix, std::string& text);
// The --weights file's path; empty when there was none.
std::string takeWeightsWords(std::vector<char*>& words);

// `morvakin weights [--spsa]`: prints the evaluation weights and the search parameters in force to
// standard output, or with --spsa OpenBench's SPSA input for the search parameters. args are the
// words after "weights"; returns the exit status (2 for any other word).
int weightsCommand(int argc, char** argv);
