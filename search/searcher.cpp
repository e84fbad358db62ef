// Construction of the searcher: the transposition table and every per-ply row are allocated here,
// once, so that a running search allocates nothing. They are zeroed blocks: a row becomes resident
// when a search first writes to it.
#include "search/searcher.h"

#include <cstring>
#include <new>

#include "core/board.h"
#include "core/zeroed.h"
#include "eval/evaluator.h"
#include "search/searchparams.h"

// Sets up a searcher around objects the caller owns and keeps only pointers to them. Construction
// goes through the pointer form: the per-ply rows and history tables come first, then, if wanted,
// a transposition table of its own, and the destructor gives back what was allocated. staticScore
// shows the pattern of use, with the board's key selecting a slot in one of these blocks.
Searcher::Searcher(Board& board, Evaluator& evaluator, Tablebase& tb, OpeningBook& book)
    : Searcher(&board, &evaluator, &tb, &book) {}

Searcher::Searcher(Board* board, Evaluator* evaluator, Tablebase* tb, OpeningBook* book, bool ownTable)
    : board(board), tablebase(tb), openingBook(book) {
    evaluation.handcrafted = evaluator;
    allocateRows();
    if (ownTable) resizeHashTable(DEFAULT_HASH_BYTES, true);
    resetStatistics();
    std::memset(rootScores, 0, sizeof(rootScores));
}

Searcher::~Searcher() { releaseRows(); }

void Searcher::releaseRows() {
    releaseZeroed(moveLists);
    releaseZeroed(seeValues);
    releaseZeroed(killers);
    releaseZeroed(pathMoves);
    releaseZeroed(lmrReductions);
    releaseZeroed(pvTable);
    releaseZeroed(evalCache);
}

void Searcher::allocateRows() {
    using MoveRow = Move[MAX_MOVES];
    using SeeRow = int[MAX_MOVES];
    using KillerRow = Move[2];
    using PvRow = Move[MAX_SEARCH_PLY];
    moveLists = allocateZeroed<MoveRow>(PLY_ROWS);
    seeValues = allocateZeroed<SeeRow>(PLY_ROWS);
    killers = allocateZeroed<KillerRow>(PLY_ROWS);
    pathMoves = allocateZeroed<Move>(PLY_ROWS);
    lmrReductions = allocateZeroed<int[64]>(64);
    pvTable = allocateZeroed<PvRow>(MAX_SEARCH_PLY);
    evalCache = allocateZeroed<EvalCacheEntry>(EVAL_CACHE_ENTRIES);
    // Out of memory while the engine is being built ends the program, as a failed new does.
    if (!moveLists || !seeValues || !killers || !pathMoves || !lmrReductions || !pvTable || !evalCache) {
        releaseRows(); // the destructor does not run for a constructor that throws
        throw std::bad_alloc();
    }
}

void Searcher::clearLearning() {
    table.clear();
    table.generation = 0;
    std::memset(static_cast<void*>(killers), 0, sizeof(Move) * PLY_ROWS * 2);
    stack.clearKillers();
    histories.clear();
}

int Searcher::correctedEval(int raw) const {
    return histories.correctedEval(raw, board->sideToMove, evaluation.pawnKey(),
                                   searchParams.correctionHistoryPercent);
}

void Searcher::updateCorrection(int raw, int score, int plies) {
    histories.updateCorrection(board->sideToMove, evaluation.pawnKey(), raw, score, plies);
}

int Searcher::staticScore() const {
    const std::uint64_t key = board->key;
    EvalCacheEntry& entry = evalCache[key & (EVAL_CACHE_ENTRIES - 1)];
    int e;
    if (entry.key == key && key != 0) {
        e = entry.score;
    } else {
        e = evaluation.evaluate();
        entry.key = key;
        entry.score = e;
    }
    return board->sideToMove == WHITE ? e : -e;
}
