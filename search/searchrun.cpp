// The entry into a search: preparation under the limits, then the book, the root moves, the
// tablebases at the root and the iterative deepening.
#include <algorithm>

#include "core/board.h"
#include "knowledge/book.h"
#include "search/multipv.h"
#include "search/searcher.h"

namespace {

constexpr int BOOK_PLY_LIMIT = 23; // the book is asked during the first twelve moves of each side
constexpr std::uint64_t NODE_LIMIT_POLL_MASK = 0x3F;

} // namespace

void Searcher::prepare(const SearchLimits& searchLimits) {
    limits = searchLimits;
    prepareSearch();
    startClock(limits.time, limits.extraTime);
    nodeLimit = limits.nodes;
    softNodeLimit = limits.softNodes;
    if (limits.nodes != 0) {
        // Polls at fixed node counts make a node-limited search without a clock repeatable.
        nodeMask = limits.time == 0 ? NODE_LIMIT_POLL_MASK : std::min(nodeMask.load(), NODE_LIMIT_POLL_MASK);
    }
    stopScore = limits.stopScore;
}

SearchResult Searcher::run(const SearchReport& report) {
    SearchResult result;
    if (limits.useBook && openingBook && board->ply <= BOOK_PLY_LIMIT) {
        const Move m = openingBook->selectRandomMove();
        if (m != NO_MOVE) {
            pvTable[0][0] = m;
            pvTable[0][1] = NO_MOVE;
            result.move = m;
            result.source = MoveSource::BOOK;
            return result;
        }
    }

    generateRootMoves();
    if (!limits.rootMoves.empty()) {
        Move* list = moveLists[board->ply];
        int kept = 0;
        for (int k = 0; k < rootMoveCount; k++)
            if (std::find(limits.rootMoves.begin(), limits.rootMoves.end(), list[k]) !=
                limits.rootMoves.end())
                list[kept++] = list[k];
        rootMoveCount = kept;
    }

    // The tablebases choose one move at the root; several lines come from the search (which probes
    // them below the root).
    int score = 0;
    if (limits.rootTablebase && !(rootLines && rootLines->several()) &&
        probeRootTablebase(&score, report.thinking)) {
        result.source = MoveSource::TABLEBASE;
        result.move = pvTable[0][0];
        if (result.move != NO_MOVE) result.score = score;
        return result;
    }

    iterativeDeepening(report);
    if (rootHasMove()) {
        result.move = rootBestMove();
        result.score = rootScores[0];
    }
    return result;
}
