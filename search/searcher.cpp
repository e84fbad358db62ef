// Construction of the searcher: the transposition table and every per-ply row are allocated here,
// once, so that a running search allocates nothing.
#include "search/searcher.h"

#include <cstring>

#include "core/board.h"
#include "eval/evaluator.h"

namespace {
constexpr unsigned long DEFAULT_HASH_ENTRIES = 1ul << 23;
}

Searcher::Searcher(Board& board, Evaluator& evaluator, Tablebase& tb, OpeningBook& book)
    : Searcher(&board, &evaluator, &tb, &book) {}

Searcher::Searcher(Board* board, Evaluator* evaluator, Tablebase* tb, OpeningBook* book, bool ownTable)
    : board(board), evaluator(evaluator), tablebase(tb), openingBook(book) {
    allocateRows();
    ownsHashTable = ownTable;
    if (ownTable) resizeHashTable(DEFAULT_HASH_ENTRIES * sizeof(HashEntry), true);
    resetStatistics();
    std::memset(rootScores, 0, sizeof(rootScores));
}

Searcher::~Searcher() {
    if (ownsHashTable) delete[] hashTable;
    delete[] moveLists;
    delete[] seeValues;
    delete[] killers;
    delete[] historySuccess;
    delete[] historyTried;
    delete[] pvTable;
    delete[] evalCache;
}

void Searcher::allocateRows() {
    moveLists = new Move[PLY_ROWS][MAX_MOVES]();
    seeValues = new int[PLY_ROWS][MAX_MOVES]();
    killers = new Move[PLY_ROWS][2]();
    historySuccess = new std::uint64_t[HISTORY_SIZE]();
    historyTried = new std::uint64_t[HISTORY_SIZE]();
    pvTable = new Move[MAX_SEARCH_PLY][MAX_SEARCH_PLY]();
    evalCache = new EvalCacheEntry[EVAL_CACHE_ENTRIES]();
}

int Searcher::staticScore() const {
    const std::uint64_t key = board->key;
    EvalCacheEntry& entry = evalCache[key & (EVAL_CACHE_ENTRIES - 1)];
    int e;
    if (entry.key == key && key != 0) {
        e = entry.score;
    } else {
        e = evaluator->evaluate();
        entry.key = key;
        entry.score = e;
    }
    return board->sideToMove == WHITE ? e : -e;
}
