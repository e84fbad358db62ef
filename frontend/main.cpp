// Start-up: tables, command line, table sizes, tablebases and book, then one front end.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "core/tables.h"
#include "core/version.h"
#include "core/zeroed.h"
#include "eval/evaluator.h"
#include "frontend/bench.h"
#include "frontend/console.h"
#include "frontend/globals.h"
#include "frontend/netoptions.h"
#include "frontend/options.h"
#include "frontend/uci.h"
#include "frontend/weightscommand.h"
#include "frontend/xboard.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/player.h"
#include "search/profiles.h"
#include "search/searcher.h"
#include "search/strength.h"
#include "search/threads.h"
#include "training/datagen.h"
#include "training/evalmodes.h"

namespace {

// A size in MiB as a byte count. parse_options keeps sizes below 4096 MiB, so the count fits the
// 32-bit size_t of the i386 and Windows targets.
std::size_t mebibytes(unsigned mib) { return std::size_t(mib) << 20; }

} // namespace

int main(int argc, char** argv) {
    keepLargeBlocksFresh();
    player.nnue = &nnueEvaluator;
    searcher.evaluation.nnue = &nnueEvaluator;
    // `morvakin bench [depth]`, as engine testing frameworks call it: only the benchmark's output.
    // `morvakin weights` prints the weights; `morvakin datagen [OPTION]...` plays training games,
    // with progress on standard error. All three take --weights=FILE, --profile=NAME and the net's
    // --evalfile=FILE, --use-nnue=true|false and --nnue-simd=PATH anywhere on the line.
    {
        std::vector<char*> words(argv + 1, argv + argc);
        const std::string path = takeWeightsWords(words);
        std::string profile = DEFAULT_SEARCH_PROFILE;
        takeOptionWords(words, "--profile=", profile);
        takeNetWords(words);
        const bool bench = !words.empty() && std::strcmp(words[0], "bench") == 0;
        const bool weights = !words.empty() && std::strcmp(words[0], "weights") == 0;
        const bool datagen = !words.empty() && std::strcmp(words[0], "datagen") == 0;
        if (bench || weights || datagen) {
            if (!useStartupProfile(profile)) return 2;
            if (!loadStartupWeights(path)) return 1;
            applyStartupNet();
            const int rest = int(words.size()) - 1;
            if (datagen) return datagenCommand(rest, words.data() + 1);
            return bench ? benchCommand(rest, words.data() + 1) : weightsCommand(rest, words.data() + 1);
        }
    }

    // --help and --version print only what they ask for; every other command line starts the engine.
    switch (findInfoRequest(argc, argv)) {
    case INFO_HELP:
        printUsage(std::cout);
        return 0;
    case INFO_VERSION:
        startupEvalFile = findEvalFileOption(argc, argv);
        applyStartupNet();
        printVersion(std::cout);
        return 0;
    default:
        break;
    }

    std::cout << ENGINE_NAME << ' ' << ENGINE_VERSION << "\nInitializing...\n" << std::flush;
    init();

    StartMode mode = MODE_XBOARD;
    bool readEvaluatorParams = false;
    unsigned ttSizeMiB = 0, pawnTableSizeMiB = 0, tablebaseCacheMiB = DEFAULT_TABLEBASE_CACHE_MIB;
    std::vector<std::string> tablebasePaths;
    std::string openingBookPath = DEFAULT_OPENINGBOOK_PATH;
    parse_options(argc, argv, mode, readEvaluatorParams, ttSizeMiB, pawnTableSizeMiB, tablebaseCacheMiB,
                  tablebasePaths, openingBookPath);
    // A weight set or a search nobody asked for is worse than no engine: an unknown profile or a
    // refused file ends the program here, before the front end says a word. The profile's search
    // parameters come first, the file's on top.
    setStrengthLimited(strength.enabled); // --elo: the limit keeps the hand-made profile's values
    if (!useStartupProfile(profileOptionName)) return 2;
    if (!loadStartupWeights(weightsFilePath)) return 1;
    applyStartupNet(); // a refused net is reported, and the engine plays on with the one in force
    if (tablebasePaths.empty()) tablebasePaths.emplace_back(DEFAULT_TABLEBASE_PATH);

    // The tables are made once, in the size asked for; no size, or one that cannot be had, gives the
    // default size.
    if (ttSizeMiB == 0 || !searcher.resizeHashTable(mebibytes(ttSizeMiB), true))
        searcher.resizeHashTable(DEFAULT_HASH_BYTES, true);
    if (pawnTableSizeMiB == 0 ||
        !evaluator.resizePawnHashTable(static_cast<unsigned>(mebibytes(pawnTableSizeMiB))))
        evaluator.resizePawnHashTable(DEFAULT_PAWN_TABLE_BYTES);
    tb.init(mebibytes(tablebaseCacheMiB), tablebasePaths);
    openingbook.open(openingBookPath); // also when it is the default: the stream starts afresh
    searcher.helpers = &searchThreads;
    player.strength = &strength;
    player.time.moveOverhead = std::int64_t(moveOverheadMs) * 1000;
    if (!searchThreads.setThreads(searchThreadCount))
        std::cerr << "Could only start " << searchThreads.threads() << " search threads.\n";

    if (readEvaluatorParams) std::cerr << "Getting evaluator params from user is currently not supported.\n";

    switch (mode) {
    case MODE_XBOARD:
        xboardProtocol();
        break;
    case MODE_EVALUATOR_TEST:
        evaluatorTest(searcher);
        break;
    case MODE_EVALUATOR_LIST:
        evaluatorListMoves(searcher);
        break;
    case MODE_EVALUATOR_TRACE:
        evaluatorTraceMoves(searcher);
        break;
    case MODE_UCI:
        uciProtocol();
        break;
    default:
        console();
        break;
    }
    std::cout << std::flush;
    return 0;
}
