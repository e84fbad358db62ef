// The command line: which front end runs, table sizes, tablebase and book paths.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The front end chosen on the command line.
enum StartMode {
    MODE_STANDARD = 0,       // interactive development console
    MODE_XBOARD = 1,         // xboard protocol driver (the default)
    MODE_EVALUATOR_TEST = 2, // quiescence score of each FEN line
    MODE_EVALUATOR_LIST = 3, // feature line of each quiet position of game records
    MODE_UCI = 4,            // UCI protocol driver
    // The evaluation over the weight values, for the positions of MODE_EVALUATOR_LIST.
    MODE_EVALUATOR_TRACE = 5,
};

// Largest table size in MiB accepted from the command line. The byte counts are formed in the
// platform's size_t, which is 32 bits wide on the i386 and Windows targets; larger values are
// capped here so that every target builds the same tables.
constexpr unsigned MAX_TABLE_SIZE_MIB = 4095;

// The tablebase cache size when the command line gives none.
constexpr unsigned DEFAULT_TABLEBASE_CACHE_MIB = 32;

// Reads a size in MiB the way the command line does: leading decimal digits as strtol reads them,
// 0 for text that is no number or is negative, capped at MAX_TABLE_SIZE_MIB.
unsigned parseSizeMiB(const char* text);

// Reads a thread count the way the command line does: leading decimal digits, 1 for text that is no
// number or below 1, capped at the largest thread count.
int parseThreadCount(const char* text);

// Reads a rating for --elo: the whole text a decimal number from STRENGTH_ELO_MIN to STRENGTH_ELO_MAX;
// false (elo unchanged) otherwise.
bool parseElo(const char* text, int& elo);

// Reads a move overhead in milliseconds the way the command line does: leading decimal digits, 0 for
// text that is no number or is negative, capped at MAX_MOVE_OVERHEAD_MS.
int parseMoveOverhead(const char* text);

// Fills the start-up settings from the command line (getopt_long; unknown options are reported by
// getopt_long on standard error and otherwise ignored; the last mode option wins) and sets
// xboard_show_extra_info from --showextra (searchThreadCount from --threads=N, moveOverheadMs from
// --move-overhead=MS, strength from --elo=N; a bad rating is reported on standard error and
// ignored). The other settings keep the values they came in with
// unless an option changes them.
void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath);

// The same with the --showextra flag handed back instead of written to xboard_show_extra_info.
void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath, int& showExtra);

// What a command line asks for instead of a game.
enum InfoRequest {
    INFO_NONE = 0,    // start the engine
    INFO_HELP = 1,    // --help: the usage
    INFO_VERSION = 2, // --version: the name and version
};

// Finds --help or --version (also as unique abbreviations; the first one given wins) with the same
// option table as parse_options, so that an option's argument is never taken for them. Reports
// nothing: main asks before it prints a word.
InfoRequest findInfoRequest(int argc, char** argv);

// The path of the last --evalfile option (empty when none), found as findInfoRequest finds its
// options, without a report: --version names the net it gives.
std::string findEvalFileOption(int argc, char** argv);

// The long options parse_options knows, in table order.
std::vector<std::string> longOptionNames();

// Every option with its meaning and default. The table sizes are read from the tables as they were
// built at start, so call it before the command line resizes them.
void printUsage(std::ostream& out);

// "Morvakin 0.02", then "Net: " and the net in force (its name, width and activation), each line
// with its line break.
void printVersion(std::ostream& out);
