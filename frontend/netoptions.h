// The net as the front ends offer it: UCI's EvalFile, Use NNUE, export_net and eval, and the command
// line's --evalfile=FILE and --use-nnue=true|false. A net is read whole and checked before anything
// changes; it is made the one in force only once no search runs (the thinking thread holds the
// player's lock for its whole run), and the evaluation caches are emptied with it. A refused file
// leaves the net in force as it was.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class Board;

// EvalFile's value: the compiled-in net's name until a file is loaded (that name always means the
// compiled-in net, never a file of that name).
extern std::string evalFileOption;

// Loads the net of an EvalFile value (empty, or the compiled-in net's name: that net) and makes it
// the one in force. False with error set, nothing changed, when the file is refused.
bool setEvalFile(const std::string& value, std::string& error);
// Use NNUE on or off.
void setUseNnue(bool on);
// Writes the net in force to a file; false with error set when it cannot.
bool exportNetInForce(const std::string& path, std::string& error);

// The eval command's three lines (the net, its evaluation and the hand-made one of the position,
// White's point of view), each ending in a line break.
std::string evalReport(const Board& position);

// The command line's --evalfile, --use-nnue and --nnue-simd values (empty: not given).
extern std::string startupEvalFile, startupUseNnue, startupNnueSimd;

// --use-nnue's value: true or false; false for other text, on unchanged.
bool parseUseNnue(const std::string& text, bool& on);
// The command line's net, switch and code path (startupEvalFile and the others), reported as the
// --weights file's errors are: a refused file or value goes to standard error ("morvakin: ...") and
// what was in force stays. False when something was refused.
bool applyStartupNet();
// For the commands that run before the option parser (bench, weights, datagen): takes the
// --evalfile=, --use-nnue= and --nnue-simd= words out of the words into the startup values.
void takeNetWords(std::vector<char*>& words);
