// Start-up: tables, command line, table sizes, tablebases and book, then one front end.
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/tables.h"
#include "eval/evaluator.h"
#include "frontend/console.h"
#include "frontend/globals.h"
#include "frontend/options.h"
#include "frontend/tuning.h"
#include "frontend/uci.h"
#include "frontend/xboard.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/searcher.h"

namespace {

// A size in MiB as a byte count. parse_options keeps sizes below 4096 MiB, so the count fits the
// 32-bit size_t of the i386 and Windows targets.
std::size_t mebibytes(unsigned mib) { return std::size_t(mib) << 20; }

} // namespace

int main(int argc, char** argv) {
    std::cout << "Morvakin 0.02\nInitializing...\n" << std::flush;
    init();

    StartMode mode = MODE_XBOARD;
    bool readEvaluatorParams = false;
    unsigned ttSizeMiB = 0, pawnTableSizeMiB = 0, tablebaseCacheMiB = 32;
    std::vector<std::string> tablebasePaths;
    std::string openingBookPath = DEFAULT_OPENINGBOOK_PATH;
    parse_options(argc, argv, mode, readEvaluatorParams, ttSizeMiB, pawnTableSizeMiB, tablebaseCacheMiB,
                  tablebasePaths, openingBookPath);
    if (tablebasePaths.empty()) tablebasePaths.emplace_back(DEFAULT_TABLEBASE_PATH);

    // A size that cannot be had leaves the table built at construction.
    if (ttSizeMiB != 0) searcher.resizeHashTable(mebibytes(ttSizeMiB), true);
    if (pawnTableSizeMiB != 0)
        evaluator.resizePawnHashTable(static_cast<unsigned>(mebibytes(pawnTableSizeMiB)));
    tb.init(mebibytes(tablebaseCacheMiB), tablebasePaths);
    openingbook.open(openingBookPath); // also when it is the default: the stream starts afresh

    if (readEvaluatorParams) std::cerr << "Getting evaluator params from user is currently not supported.\n";

    switch (mode) {
    case MODE_XBOARD:
        xboardProtocol();
        break;
    case MODE_EVALUATOR_TEST:
        evaluatorTest();
        break;
    case MODE_EVALUATOR_LIST:
        evaluatorListMoves();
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
