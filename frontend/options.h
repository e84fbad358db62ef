// The command line: which front end runs, table sizes, tablebase and book paths.
#pragma once

#include <string>
#include <vector>

// The front end chosen on the command line.
enum StartMode {
    MODE_STANDARD = 0,       // interactive development console
    MODE_XBOARD = 1,         // xboard protocol driver (the default)
    MODE_EVALUATOR_TEST = 2, // quiescence score of each FEN line
    MODE_EVALUATOR_LIST = 3, // feature line of each quiet position of game records
    MODE_UCI = 4,            // UCI protocol driver
};

// Largest table size in MiB accepted from the command line. The byte counts are formed in the
// platform's size_t, which is 32 bits wide on the i386 and Windows targets; larger values are
// capped here so that every target builds the same tables.
constexpr unsigned MAX_TABLE_SIZE_MIB = 4095;

// Reads a size in MiB the way the command line does: leading decimal digits as strtol reads them,
// 0 for text that is no number or is negative, capped at MAX_TABLE_SIZE_MIB.
unsigned parseSizeMiB(const char* text);

// Fills the start-up settings from the command line (getopt_long; unknown options are reported by
// getopt_long on standard error and otherwise ignored; the last mode option wins) and sets
// xboard_show_extra_info from --showextra. The other settings keep the values they came in with
// unless an option changes them.
void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath);

// The same with the --showextra flag handed back instead of written to xboard_show_extra_info.
void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath, int& showExtra);
