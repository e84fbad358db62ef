// `morvakin datagen`: training games of the engine against itself, on several threads, written as
// game records for the feature-list mode (coordinate moves, then the result token, a game a line),
// as PGN, and as the FEN of every position after a move (in the order of the feature lines).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "training/selfplay.h"

class DatagenSettings {
  public:
    SelfPlaySettings game;
    std::uint64_t games = 100;
    std::uint64_t firstGame = 0; // game numbers run from firstGame to firstGame + games - 1
    int threads = 1;
    std::string bookPath;        // empty: no book
    std::string tablebasePath;   // empty: the engine's default folder
    std::string out = "datagen"; // the files are OUT.games, OUT.pgn and OUT.fen
    bool text = true;            // whether those three are written
    std::string dataPath;        // the training records' file; empty: none
    double progressSeconds = 10; // between progress lines on standard error
};

// Reads the words after "datagen" (--name=value each); false, with the reason in error, for a word
// it does not know or a value out of range.
bool parseDatagenArguments(int argc, char** argv, DatagenSettings& settings, std::string& error);

// The options, for the usage text.
void printDatagenUsage(std::ostream& out);

// The game's three texts: its line for the feature-list mode, its PGN and its FEN lines.
std::string gameRecordLine(const SelfPlayGame& game);
std::string gamePgn(const SelfPlayGame& game);
std::string gameFenLines(const SelfPlayGame& game);

// Plays the games and writes the files; returns the exit status (0, or 1 when a file or a player
// could not be made).
int runDatagen(const DatagenSettings& settings);

// `morvakin datagen [OPTION]...`: returns the exit status (2 for a bad argument).
int datagenCommand(int argc, char** argv);
