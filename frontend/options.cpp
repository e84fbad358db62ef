#include "frontend/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>

#include "frontend/globals.h"

unsigned parseSizeMiB(const char* text) {
    if (text == nullptr) return 0;
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value <= 0) return 0; // no number, or a negative one
    if (errno == ERANGE || value > static_cast<long long>(MAX_TABLE_SIZE_MIB)) return MAX_TABLE_SIZE_MIB;
    return static_cast<unsigned>(value);
}

void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath, int& showExtra) {
    const option longOptions[] = {
        {"mode-xboard", no_argument, nullptr, 'x'},
        {"mode-evaluatortest", no_argument, nullptr, 'e'},
        {"mode-evaluatorlist", no_argument, nullptr, 'l'},
        {"mode-standard", no_argument, nullptr, 'd'},
        {"mode-uci", no_argument, nullptr, 'u'}, // xboard mode also hands over on a first "uci"
        {"ttsize", required_argument, nullptr, 't'},
        {"ptsize", required_argument, nullptr, 'P'},
        {"gavsize", required_argument, nullptr, 'g'},
        {"gavpath", required_argument, nullptr, 'G'},
        {"obpath", required_argument, nullptr, 'O'},
        {"showextra", no_argument, &showExtra, 1},
        {nullptr, 0, nullptr, 0},
    };

    optind = 0; // start a fresh scan (GNU and MinGW), so the parser may run more than once
    int index = 0;
    int c;
    while ((c = getopt_long(argc, argv, "xpeldu", longOptions, &index)) != -1) {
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
            ttSizeMiB = parseSizeMiB(optarg);
            break;
        case 'P':
            pawnTableSizeMiB = parseSizeMiB(optarg);
            break;
        case 'g':
            tablebaseCacheMiB = parseSizeMiB(optarg);
            break;
        case 'G':
            tablebasePaths.emplace_back(optarg);
            break;
        case 'O':
            openingBookPath = optarg;
            break;
        default:
            break; // the flag option (0) and '?' for what getopt_long has already reported
        }
    }
}

void parse_options(int argc, char** argv, StartMode& mode, bool& readEvaluatorParams, unsigned& ttSizeMiB,
                   unsigned& pawnTableSizeMiB, unsigned& tablebaseCacheMiB,
                   std::vector<std::string>& tablebasePaths, std::string& openingBookPath) {
    int showExtra = 0;
    parse_options(argc, argv, mode, readEvaluatorParams, ttSizeMiB, pawnTableSizeMiB, tablebaseCacheMiB,
                  tablebasePaths, openingBookPath, showExtra);
    xboard_show_extra_info = showExtra != 0;
}
