/*
 * Turns the command line into start-up settings and prints the usage and version texts. One
 * getopt_long table serves the full parse and two quiet prescans, findInfoRequest and
 * findEvalFileOption, so abbreviations and option arguments are understood alike in all three.
 * getopt_long keeps its place in global variables, so each scan first sets optind to 0, and the
 * prescans put opterr back when done. Results go partly into the caller's references and partly
 * into globals such as searchThreadCount, strength and the startup net strings; the net strings
 * are only stored here and take effect in applyStartupNet.
 */
#include "frontend/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "core/version.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnuekernels.h"
#include "frontend/globals.h"
#include "frontend/netoptions.h"
#include "frontend/weightscommand.h"
#include "search/hashentry.h"
#include "search/player.h"
#include "search/profiles.h"
#include "search/searcher.h"
#include "search/strength.h"
#include "search/threads.h"

namespace {

// No letter is followed by a colon, so no short option takes an argument. The other letters in the
// table below, such as 't' or 'P', are only return values for long options: -P on the command line
// is an unknown option.
constexpr char SHORT_OPTIONS[] = "xpeldu";

// With a null flag field, getopt_long returns the letter in the last column, so each letter must
// be unique and agree with the switch in parse_options. Unique abbreviations are accepted too:
// "--ev" means evalfile today, and a new option starting with "ev" would make it ambiguous. The
// all-null entry ends the table for getopt_long and for longOptionNames.
const option LONG_OPTIONS[] = {
    {"mode-xboard", no_argument, nullptr, 'x'},
    {"mode-evaluatortest", no_argument, nullptr, 'e'},
    {"mode-evaluatorlist", no_argument, nullptr, 'l'},
    {"mode-evaluatortrace", no_argument, nullptr, 'R'},
    {"mode-standard", no_argument, nullptr, 'd'},
    {"mode-uci", no_argument, nullptr, 'u'}, // xboard mode also hands over on a first "uci"
    {"ttsize", required_argument, nullptr, 't'},
    {"ptsize", required_argument, nullptr, 'P'},
    {"gavsize", required_argument, nullptr, 'g'},
    {"gavpath", required_argument, nullptr, 'G'},
    {"obpath", required_argument, nullptr, 'O'},
    {"showextra", no_argument, nullptr, 'S'},
    {"threads", required_argument, nullptr, 'T'},
    {"move-overhead", required_argument, nullptr, 'M'},
    {"weights", required_argument, nullptr, 'W'},
    {"profile", required_argument, nullptr, 'F'},
    {"elo", required_argument, nullptr, 'E'},
    {"evalfile", required_argument, nullptr, 'N'},
    {"use-nnue", required_argument, nullptr, 'U'},
    {"nnue-simd", required_argument, nullptr, 'I'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

} // namespace

// Reading stops at the first character that is no digit, so "64MB" gives 64, while "MB" gives 0
// and 5000 is cut to 4095.
unsigned parseSizeMiB(const char* text) {
    if (text == nullptr) return 0;
    // strtoll sets errno on overflow but never clears it; a stale ERANGE would turn an ordinary
    // size into the maximum.
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value <= 0) return 0; // no number, or a negative one
    // Comes after the sign test because ERANGE is also set for numbers too far below zero; those
    // have already returned 0 instead of the cap.
    if (errno == ERANGE || value > static_cast<long long>(MAX_TABLE_SIZE_MIB)) return MAX_TABLE_SIZE_MIB;
    return static_cast<unsigned>(value);
}

// "0", "-3" and "abc" all give 1, and "4x" gives 4. As in parseSizeMiB, the low test precedes the
// ERANGE test, so a hugely negative number ends at 1 and not at the maximum.
int parseThreadCount(const char* text) {
    if (text == nullptr) return 1;
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < 1) return 1;
    if (errno == ERANGE || value > MAX_SEARCH_THREADS) return MAX_SEARCH_THREADS;
    return int(value);
}

bool parseElo(const char* text, int& elo) {
    // Empty text has to be caught here: strtoll would leave end on the terminating null, and the
    // whole-text test below would take it for a fully read 0.
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Stricter than the other readers: anything left after the digits refuses the text, so "1500x"
    // fails where a thread count would keep its digits. Text without digits fails as well, since
    // end then still points at its start. Out-of-range ratings are refused, not clamped.
    if (*end != '\0' || errno == ERANGE || value < STRENGTH_ELO_MIN || value > STRENGTH_ELO_MAX) return false;
    elo = int(value);
    return true;
}

// Zero is an ordinary value here, so text without a number and an explicit "0" give the same
// result. Negative numbers are turned to 0 before the ERANGE test, which therefore only sees
// values that are too large.
int parseMoveOverhead(const char* text) {
    if (text == nullptr) return 0;
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < 0) return 0;
    if (errno == ERANGE || value > MAX_MOVE_OVERHEAD_MS) return int(MAX_MOVE_OVERHEAD_MS);
    return int(value);
}

// Stores each option as it is met, so for a repeated option the last value stands. There are two
// exceptions: --gavpath adds to the list, and a bad --elo leaves an earlier good one in force. GNU
// getopt_long may reorder argv while scanning, moving words that are no options to the end.
void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath, int& showExtra) {
    optind = 0; // start a fresh scan (GNU and MinGW), so the parser may run more than once
    int index = 0;
    int c;
    // An option that lacks its required argument comes back as '?', so the cases below that read
    // optarg never see it null; the assignments to std::string depend on that.
    while ((c = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, &index)) != -1) {
        switch (c) {
        case 'x':
            mode = MODE_XBOARD;
            break;
        case 'e':
            mode = MODE_EVALUATOR_TEST;
            break;
        case 'l':
            mode = MODE_EVALUATOR_LIST;
            break;
        case 'R':
            mode = MODE_EVALUATOR_TRACE;
            break;
        case 'd':
            mode = MODE_STANDARD;
            break;
        case 'u':
            mode = MODE_UCI;
            break;
        case 'p':
            readEvaluatorParams = true;
            break;
        case 't':
            // Text without a number stores 0 over the caller's value, and so it does for the pawn
            // table and the tablebase cache.
            ttSizeMiB = parseSizeMiB(optarg);
            break;
        case 'P':
            pawnTableSizeMiB = parseSizeMiB(optarg);
            break;
        case 'g':
            tablebaseCacheMiB = parseSizeMiB(optarg);
            break;
        case 'G':
            // Appended behind whatever the caller's list already holds, in command-line order:
            // --gavpath=a --gavpath=b adds a, then b.
            tablebasePaths.emplace_back(optarg);
            break;
        case 'O':
            openingBookPath = optarg;
            break;
        case 'S':
            showExtra = 1;
            break;
        case 'T':
            searchThreadCount = parseThreadCount(optarg);
            break;
        case 'M':
            moveOverheadMs = parseMoveOverhead(optarg);
            break;
        case 'W':
            weightsFilePath = optarg;
            break;
        case 'F':
            profileOptionName = optarg;
            break;
        case 'N':
            // Kept as text, since the checks belong to applyStartupNet. An empty value, as in
            // "--evalfile=", counts there as not given.
            startupEvalFile = optarg;
            break;
        case 'U':
            startupUseNnue = optarg;
            break;
        case 'I':
            startupNnueSimd = optarg;
            break;
        case 'E':
            // Like getopt_long's own reports: the option is named and ignored.
            if (parseElo(optarg, strength.elo))
                strength.enabled = true;
            else
                std::cerr << argv[0] << ": option '--elo' needs a number from " << STRENGTH_ELO_MIN << " to "
                          << STRENGTH_ELO_MAX << ", not '" << optarg << "'\n";
            break;
        default:
            break; // --help and --version (main has answered them) and '?' for what getopt_long reported
        }
    }
}

void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath) {
    // Starts at 0 on each call, so parsing a command line without --showextra also clears a flag
    // set by an earlier parse.
    int showExtra = 0;
    parse_options(argc, argv, mode, readEvaluatorParams, ttSizeMiB, pawnTableSizeMiB, tablebaseCacheMiB,
                  tablebasePaths, openingBookPath, showExtra);
    xboard_show_extra_info = showExtra != 0;
}

// Because the scan uses the full table, "--evalfile --help" is no request for help: --help is the
// file name there.
InfoRequest findInfoRequest(int argc, char** argv) {
    // GNU getopt_long reorders the words it scans: scan a copy, and leave the reports to parse_options.
    std::vector<char*> words(argv, argv + argc);
    // argv ends in a null pointer that the copied range leaves out; it is put back so that the
    // copy has the same form.
    words.push_back(nullptr);
    // opterr is shared by all scans in the program. It is restored below, or parse_options would
    // no longer report unknown options.
    const int reportErrors = opterr;
    opterr = 0;
    optind = 0;
    InfoRequest request = INFO_NONE;
    int index = 0;
    int c;
    // The request is tested before the next word is read, so the first match ends the scan:
    // "--version --help" gives INFO_VERSION.
    while (request == INFO_NONE &&
           (c = getopt_long(argc, words.data(), SHORT_OPTIONS, LONG_OPTIONS, &index)) != -1) {
        if (c == 'h') request = INFO_HELP;
        if (c == 'V') request = INFO_VERSION;
    }
    opterr = reportErrors;
    // The scan may have stopped halfway, so the position is cleared and the next scan starts from
    // the first word.
    optind = 0;
    return request;
}

// Quiet scan of a copy, set up as in findInfoRequest but without the early exit: it runs to the
// end so that the last --evalfile wins, as in parse_options. "--evalfile=a --evalfile=b" returns
// b.
std::string findEvalFileOption(int argc, char** argv) {
    std::vector<char*> words(argv, argv + argc);
    words.push_back(nullptr);
    const int reportErrors = opterr;
    opterr = 0;
    optind = 0;
    std::string path;
    int index = 0;
    int c;
    while ((c = getopt_long(argc, words.data(), SHORT_OPTIONS, LONG_OPTIONS, &index)) != -1)
        if (c == 'N') path = optarg;
    opterr = reportErrors;
    optind = 0;
    return path;
}

std::vector<std::string> longOptionNames() {
    std::vector<std::string> names;
    // Stops at the entry with the null name; without that terminator the loop would run past the
    // table.
    for (const option* o = LONG_OPTIONS; o->name != nullptr; ++o)
        names.emplace_back(o->name);
    return names;
}

// The option descriptions are written by hand and not generated from LONG_OPTIONS, so an option
// added to the table needs its lines here too. Limits, defaults and profile names are streamed in
// from the values the code uses, so those follow a change by themselves.
void printUsage(std::ostream& out) {
    // Shifting right by 20 bits divides by 1048576 and turns bytes into whole MiB: 67108864 bytes
    // would show as 64.
    const unsigned ttMiB = static_cast<unsigned>(DEFAULT_HASH_BYTES >> 20);
    out << "Usage: morvakin [OPTION]...\n"
        << ENGINE_NAME << ' ' << ENGINE_VERSION
        << ", a chess engine for xboard/WinBoard-compatible interfaces. Without options it speaks\n"
           "the xboard protocol (CECP v2) on standard input and output.\n"
           "\n"
           "Modes (the last one given wins):\n"
           "  -x, --mode-xboard          xboard protocol (the default)\n"
           "  -d, --mode-standard        development console\n"
           "  -u, --mode-uci             UCI protocol (xboard mode also switches on a first \"uci\")\n"
           "  -e, --mode-evaluatortest   quiescence score of each FEN line read\n"
           "  -l, --mode-evaluatorlist   evaluation feature line of every quiet position of the game\n"
           "                             records read\n"
           "      --mode-evaluatortrace  the same positions' evaluation written out over the named\n"
           "                             weight values, for fitting the weights\n"
           "\n"
           "Tables (sizes in MiB, at most "
        << MAX_TABLE_SIZE_MIB
        << "; 0 or no number keeps a hash table as built):\n"
           "  --ttsize=MiB               transposition table (default "
        << ttMiB << ")\n"
        << "  --ptsize=MiB               pawn table (default " << pawnTableMiB(DEFAULT_PAWN_TABLE_BYTES)
        << ")\n"
        << "  --gavsize=MiB              Gaviota tablebase cache (default " << DEFAULT_TABLEBASE_CACHE_MIB
        << ")\n"
           "  --gavpath=DIR              Gaviota tablebase folder; repeat it for more than one\n"
           "                             (default "
        << DEFAULT_TABLEBASE_PATH
        << ")\n"
           "  --obpath=FILE              Polyglot opening book (default "
        << DEFAULT_OPENINGBOOK_PATH
        << ")\n"
           "\n"
           "Other options:\n"
           "  --showextra                selective depth and tablebase hits in thinking lines\n"
           "  --threads=N                search threads, 1 to "
        << MAX_SEARCH_THREADS
        << " (default 1)\n"
           "  --move-overhead=MS         milliseconds kept back from every move for the interface's\n"
           "                             lag, 0 to "
        << MAX_MOVE_OVERHEAD_MS
        << " (default 0; UCI's Move Overhead starts there)\n"
           "  --elo=N                    play at a rating of about N, "
        << STRENGTH_ELO_MIN << " to " << STRENGTH_ELO_MAX
        << " (default: full strength;\n"
           "                             UCI's UCI_LimitStrength and UCI_Elo start there)\n"
           "  --weights=FILE             evaluation weights and search parameters from FILE (as\n"
           "                             `morvakin weights` prints them; default the built-in set); a\n"
           "                             bad file ends the program\n"
           "  --profile=NAME             search parameters and weights: "
        << searchProfileNames(" or ")
        << "\n"
           "                             (default "
        << DEFAULT_SEARCH_PROFILE
        << "); a --weights file's go on top;\n"
           "                             strong: the modern search techniques with weights of\n"
           "                             its own, about +340 Elo over design at 10 s + 0.1 s\n"
           "  --evalfile=FILE            the net from FILE (default the one built in, "
        << embeddedNnueName()
        << ");\n"
           "                             a bad file is reported and the net stays\n"
           "  --use-nnue=true|false      the net evaluates in the strong profile (default false;\n"
           "                             the design profile always plays its own evaluation)\n"
           "  --nnue-simd=PATH           the net's code path: plain, sse2 or avx2 (default the\n"
           "                             widest this processor runs; for tests and benchmarks)\n"
           "  -p                         read evaluator parameters (not supported; says so)\n"
           "  --help                     print this help and exit\n"
           "  --version                  print the name and version and exit\n"
           "\n"
           "  morvakin bench [DEPTH [THREADS]]\n"
           "                             the search benchmark (depth 8, one thread): one line per\n"
           "                             position, then \"N nodes M nps\"\n"
           "  morvakin weights           the evaluation weights and search parameters in force, in\n"
           "                             the format --weights reads (or SPSA input: see the manual);\n"
           "                             the three commands also take --weights, --profile,\n"
           "                             --evalfile, --use-nnue and --nnue-simd\n"
           "  morvakin datagen [OPTION]...\n"
           "                             training games of the engine against itself, for the\n"
           "                             feature-list mode and as PGN (morvakin datagen --help)\n"
           "\n"
           "Paths are relative to the folder the program starts in. A missing book or tablebase\n"
           "folder is no error: the engine then plays without it. Unknown options are reported\n"
           "and ignored.\n";
}

// Describes the net in force at the time of the call, so a net named on the command line shows up
// only if it has been loaded before; findEvalFileOption supplies its path for that.
void printVersion(std::ostream& out) {
    out << ENGINE_NAME << ' ' << ENGINE_VERSION << "\nNet: " << nnueNetInForce().description() << '\n';
}
